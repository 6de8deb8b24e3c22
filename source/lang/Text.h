// The texts the player sees, in the chosen language. Scenes name each text by its
// Japanese form, which is exactly what "ja" shows; "en" looks it up in one table.
#pragma once

#include <string>

enum class ELanguage { JA, EN };

void fSetLanguage(ELanguage language);
ELanguage fGetLanguage();

// text in "ja"; its English form in "en" (text itself when the table has none). A copy:
// callers often pass a temporary, which a returned reference would outlive.
std::string fTr(const std::string& text);
