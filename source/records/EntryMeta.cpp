/*
 * Parses an entry's JSON text and copies its fields into the entry one by one, the numbers through
 * the exact readers, so the first bad field throws and leaves those after it unread.
 */
#include "records/EntryMeta.h"

#include <nlohmann/json.hpp>

#include "records/EntryNumbers.h"
#include "util/Define.h"
#include "util/ReplayData.h"

void fReadEntryMeta(std::string_view text, SLibraryEntry& entry) {
    const nlohmann::json meta = nlohmann::json::parse(text);
    if (!meta.is_object()) throw CError("not an object");
    entry.date = meta.at("date").get<std::string>();
    entry.version = meta.at("version").get<std::string>();
    entry.claimed.seed = fEntryInt32(meta, "seed");
    entry.claimed.frames = fEntryInt64(meta, "frames", 0, kMaxGameFrames);
    entry.claimed.score = fEntryInt32(meta, "score");
    // Emptied first, since the loop appends: an entry filled before would keep its old stages too.
    entry.claimed.stages.clear();
    const nlohmann::json& stages = meta.at("stages");
    if (!stages.is_array()) throw CError("'stages' is not a list");
    for (const nlohmann::json& s : stages)
        entry.claimed.stages.push_back({fEntryInt32(s, "cleared", 0), fEntryInt32(s, "missed", 0),
                                        fEntryInt32(s, "longest_combo", 0)});
    entry.claimed.gameOver = true;
}
