// The texts the player sees, in the chosen language. Scenes name each text by its
// Japanese form, which is exactly what "ja" shows; "en" looks it up in one table.
#pragma once

#include <string>
#include <vector>

enum class ELanguage { JA, EN };

void fSetLanguage(ELanguage language);
ELanguage fGetLanguage();

// text in "ja"; its English form in "en" (text itself when the table has none). A copy:
// callers often pass a temporary, which a returned reference would outlive.
std::string fTr(const std::string& text);

// Every text of the table in both languages, each once: for checks that must cover all
// the player can be shown (the code page's conversion of each).
std::vector<std::string> fAllTexts();
