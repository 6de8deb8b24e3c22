/*
 * Asks the managers for each named image, then each named sound, and throws the manager's own
 * refusal text at the first lookup that answers -1.
 */
#include "integrity/DataCheck.h"

#include <string>

#include "util/CImageManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"
#include "util/NamedFiles.h"

void fCheckNamedData(const CImageManager& images, const CSoundManager& sounds) {
    for (const std::string& name : fNamedImages()) {
        if (images.fGetImage(name) == -1) throw CError(images.fImageRefusal(name));
    }
    for (const std::string& name : fNamedSounds()) {
        if (sounds.fGetSound(name) == -1) throw CError(sounds.fSoundRefusal(name));
    }
}
