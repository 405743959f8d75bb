// drivegen: writes the empty catalogue and index files delivered in "\varno".
//   drivegen DIRECTORY
// Catalogue files hold N = 0 profiles and the size E of their dimension
// block; index files hold T = 0 entries, so that a first search finds
// nothing instead of failing.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct CatalogueFile {
    const char* name;
    std::uint16_t dimensionBlockBytes;
};
constexpr std::array<CatalogueFile, 3> catalogueFiles = {{{"p2.shp", 48}, {"p3.shp", 72}, {"p4.shp", 88}}};

constexpr std::array<const char*, 13> indexFiles = {
    "a.ndx",  "iu.ndx", "iv.ndx", "liu.ndx", "liv.ndx", "it.ndx",   "wu.ndx",
    "wv.ndx", "p.ndx",  "h.ndx",  "sl.ndx",  "sp.ndx",  "name.ndx",
};

void putUint16(std::string& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "drivegen: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: drivegen DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);

    bool ok = true;
    for (const CatalogueFile& file : catalogueFiles) {
        std::string bytes;
        putUint16(bytes, 0);  // N
        putUint16(bytes, file.dimensionBlockBytes);
        ok = writeFile(directory / file.name, bytes) && ok;
    }
    for (const char* name : indexFiles) {
        std::string bytes;
        putUint16(bytes, 0);  // T
        ok = writeFile(directory / name, bytes) && ok;
    }
    return ok ? 0 : 1;
}
