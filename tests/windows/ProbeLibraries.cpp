#include "ProbeLibraries.h"

#include <nlohmann/json.hpp>
#include <toml++/toml.h>
#include <zstd.h>

#include <string_view>

std::vector<std::string> fLibraryLines() {
    std::vector<std::string> lines;

    // A settings file as a player writes one.
    const toml::table settings = toml::parse("volume = 70\n[keys]\nup = [\"W\", \"Up\"]\n");
    lines.push_back("toml volume " + std::to_string(settings["volume"].value_or(0)) + " up " +
                    std::string(settings["keys"]["up"][0].value_or(std::string_view{"?"})));

    // A replay library entry's kind of record.
    const nlohmann::json entry = nlohmann::json::parse(R"({"score": 113000, "stages": [30, 28]})");
    lines.push_back("json " + entry.dump());

    // A round trip through the compressor the replay library keeps its files with.
    const std::string keys(112 * 600, '\x01');
    std::string packed(ZSTD_compressBound(keys.size()), '\0');
    const std::size_t packedSize = ZSTD_compress(packed.data(), packed.size(), keys.data(), keys.size(), 3);
    std::string unpacked(keys.size(), '\0');
    const std::size_t unpackedSize =
        ZSTD_isError(packedSize) ? 0 : ZSTD_decompress(unpacked.data(), unpacked.size(), packed.data(), packedSize);
    lines.push_back("zstd " + std::to_string(keys.size()) + " -> " + std::to_string(packedSize) + " -> " +
                    (unpackedSize == keys.size() && unpacked == keys ? "same" : "different"));
    return lines;
}
