#include "records/EntryMeta.h"

#include <nlohmann/json.hpp>

#include "records/EntryNumbers.h"
#include "util/ReplayData.h"

void fReadEntryMeta(std::string_view text, SLibraryEntry& entry) {
    const nlohmann::json meta = nlohmann::json::parse(text);
    entry.date = meta.at("date").get<std::string>();
    entry.version = meta.at("version").get<std::string>();
    entry.claimed.seed = fEntryInt32(meta, "seed");
    // At most the frames whose bytes an int64 can count.
    entry.claimed.frames = fEntryInt64(meta, "frames", 0, INT64_MAX / kKeyFrameBytes);
    entry.claimed.score = fEntryInt32(meta, "score");
    entry.claimed.stages.clear();
    for (const nlohmann::json& s : meta.at("stages"))
        entry.claimed.stages.push_back({fEntryInt32(s, "cleared", 0), fEntryInt32(s, "missed", 0),
                                        fEntryInt32(s, "longest_combo", 0)});
    entry.claimed.gameOver = true;
}
