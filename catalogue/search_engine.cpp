#include "catalogue/search_engine.h"

#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "codec/byte_codec.h"

namespace lomi::catalogue {

namespace {

using section::Property;
using Row = CriterionRow;

constexpr std::size_t nameIndexNumber = propertyIndexCount;

// A bound as the 32-bit real the index holds; beyond the range of a float
// it becomes infinite rather than undefined.
float toFloat(double bound) {
    constexpr double largest = std::numeric_limits<float>::max();
    if (bound > largest) return std::numeric_limits<float>::infinity();
    if (bound < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(bound);
}

struct Walk {
    std::size_t index = 1;  // the Iu index
    float lower = 0;
    float upper = 0;
};

// The index a property search walks and its bounds, from the primary key.
Walk walkFor(const SearchCriteria& c) {
    if (c.primaryKey == keySlenderness) {
        // Lu / iu <= lambda max is iu >= Lu / lambda max; with both
        // slenderness bounds 0 the iu index is walked without bounds.
        const std::size_t row = static_cast<std::size_t>(Row::Slenderness);
        Walk walk{propertyIndexNumber(Property::iu), 0, 0};
        if (c.upper[row] != 0)
            walk.lower = toFloat(c.bucklingLengthU / c.upper[row]);
        else if (c.lower[row] != 0)
            walk.upper = toFloat(c.bucklingLengthU / c.lower[row]);
        return walk;
    }
    for (std::size_t i = 0; i < boundRows; ++i) {
        const CriterionRowInfo& row = criterionRows[i];
        if (row.key == c.primaryKey && row.property)
            return Walk{propertyIndexNumber(*row.property), toFloat(c.lower[i]), toFloat(c.upper[i])};
    }
    return Walk{};
}

bool beginsWith(std::span<const std::uint8_t> name, const std::string& prefix) {
    if (prefix.size() > name.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (name[i] != static_cast<std::uint8_t>(prefix[i])) return false;
    return true;
}

// Whether the first prefix-length bytes of the name sort before the prefix.
bool prefixBefore(std::span<const std::uint8_t> name, const std::string& prefix) {
    for (std::size_t i = 0; i < prefix.size() && i < name.size(); ++i) {
        const auto p = static_cast<std::uint8_t>(prefix[i]);
        if (name[i] != p) return name[i] < p;
    }
    return false;
}

// Buckling length over radius of gyration; a radius of 0 (or less, in a
// damaged record) is infinitely slender.
double slenderness(double length, float radius) {
    if (!(radius > 0)) return std::numeric_limits<double>::infinity();
    return length / radius;
}

}  // namespace

bool meetsCriteria(const section::ProfileRecord& record, const SearchCriteria& c) {
    if (!c.namePrefix.empty()) {
        const auto* name = reinterpret_cast<const std::uint8_t*>(record.name.data());
        if (!beginsWith({name, record.name.size()}, c.namePrefix)) return false;
    }
    for (std::size_t row = 0; row < boundRows; ++row) {
        if (!criterionRows[row].property) continue;
        const float value = record.properties[*criterionRows[row].property];
        if (c.lower[row] != 0 && !(value >= c.lower[row])) return false;
        if (c.upper[row] != 0 && !(value <= c.upper[row])) return false;
    }
    const std::size_t row = static_cast<std::size_t>(Row::Slenderness);
    const double lowest = c.lower[row], highest = c.upper[row];
    const std::array<std::pair<double, float>, 2> axes = {
        std::pair{c.bucklingLengthU, record.properties[Property::iu]},
        std::pair{c.bucklingLengthV, record.properties[Property::iv]}};
    for (const auto& [length, radius] : axes) {
        if (length == 0) continue;
        const double lambda = slenderness(length, radius);
        if (lowest != 0 && !(lambda >= lowest)) return false;
        if (highest != 0 && !(lambda <= highest)) return false;
    }
    return true;
}

SearchEngine::SearchEngine(const platform::DosDrive& drive, platform::LockPatience patience)
    : drive_(drive), patience_(std::move(patience)) {}

SearchEngine::~SearchEngine() { (void)close(); }  // files only read: nothing is lost

void SearchEngine::begin(const SearchCriteria& criteria) {
    (void)close();  // a caller that cares has closed it already
    criteria_ = criteria;
    begun_ = true;
}

bool SearchEngine::close() {
    lock_.release();
    for (platform::DosFile& index : indexes_) (void)index.close();  // read only: nothing to lose
    bool ok = true;
    for (Catalogue& catalogue : catalogues_) {
        if (!catalogue.file.close()) ok = false;
        catalogue = Catalogue{};
    }
    begun_ = started_ = false;
    count_ = 0;
    return ok;
}

SearchResult SearchEngine::step(SearchDirection direction) {
    if (!begun_) return SearchResult::Error;
    // Without a lock file (a folder nobody may write) nobody changes the files either.
    if (lockFile_.empty()) lockFile_ = drive_.hostPath(lockFilePath);  // looked up once: a step is short
    busy_ = lock_.acquire(lockFile_, platform::LockMode::Shared, patience_) == platform::LockStatus::TimedOut;
    const struct Unlock {
        platform::HostFileLock& lock;
        ~Unlock() { lock.unlock(); }
    } unlockAfterTheStep{lock_};
    if (busy_) return SearchResult::Error;
    if (!started_) return firstStep();
    switch (direction) {
        case SearchDirection::Next: return scan(lastMatch_ + 1, 1);
        case SearchDirection::Previous: return scan(lastMatch_ - 1, -1);
        case SearchDirection::BackToFirst: return scan(firstMatch_, 1);
    }
    return SearchResult::Error;
}

bool SearchEngine::openCached(platform::DosFile& file, std::filesystem::path& hostPath, std::string_view dosPath) {
    if (!hostPath.empty() && file.openHostPath(hostPath, "rb")) return true;
    // First, or the file is now spelt otherwise: looked up again.
    hostPath = drive_.hostPath(dosPath);
    return file.openHostPath(hostPath, "rb");
}

bool SearchEngine::openWalkedIndex() {
    platform::DosFile& file = indexes_[walked_];
    if (!file.isOpen() && !openCached(file, indexPaths_[walked_], indexFilePath(walked_))) return false;
    const std::int64_t length = file.length();
    if (length < 0) return false;
    // A count that cannot be read counts no entries: that is right only
    // for an empty catalogue, which the first step checks.
    count_ = 0;
    std::array<std::uint8_t, indexHeaderSize> header{};
    if (length < static_cast<std::int64_t>(indexHeaderSize) || !file.seek(0) ||
        file.read(header.data(), header.size()) != header.size())
        return true;
    count_ = codec::ByteReader(header).u16(0);
    // A count the file cannot hold is a damaged index, not an empty one.
    return static_cast<std::int64_t>(indexHeaderSize) + count_ * static_cast<std::int64_t>(entrySize()) <= length;
}

std::optional<SearchEngine::Entry> SearchEngine::readEntry(std::int64_t j) {
    platform::DosFile& file = indexes_[walked_];
    const std::size_t size = entrySize();
    std::array<std::uint8_t, nameEntrySize> bytes{};
    if (!file.seek(static_cast<std::int64_t>(indexHeaderSize) + j * static_cast<std::int64_t>(size)) ||
        file.read(bytes.data(), size) != size)
        return std::nullopt;
    if (nameMode()) {
        const NameEntry entry = decodeNameEntry(bytes);
        return Entry{entry.recordOffset, entry.fileNumber, 0, entry.name};
    }
    const PropertyEntry entry = decodePropertyEntry(std::span(bytes).first<propertyEntrySize>());
    return Entry{entry.recordOffset, entry.fileNumber, entry.value, {}};
}

bool SearchEngine::inRange(const Entry& entry) const {
    if (nameMode()) return beginsWith(entry.name, criteria_.namePrefix);
    if (lower_ != 0 && entry.value < lower_) return false;
    if (upper_ != 0 && entry.value > upper_) return false;
    return true;
}

bool SearchEngine::lowerBound(std::int64_t& found) {
    std::int64_t low = 0, high = count_;  // the answer lies in [low, high]
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        const std::optional<Entry> entry = readEntry(middle);
        if (!entry) return false;
        const bool before = nameMode() ? prefixBefore(entry->name, criteria_.namePrefix) : entry->value < lower_;
        if (before)
            low = middle + 1;
        else
            high = middle;
    }
    found = low;
    return true;
}

SearchResult SearchEngine::firstStep() {
    if (!criteria_.namePrefix.empty()) {
        walked_ = nameIndexNumber;
        lower_ = upper_ = 0;
    } else {
        const Walk walk = walkFor(criteria_);
        walked_ = walk.index;
        lower_ = walk.lower;
        upper_ = walk.upper;
    }
    if (!openWalkedIndex()) return SearchResult::Error;
    // An index out of step with the catalogue files would miss stored
    // profiles without a word: the caller rebuilds it first
    // (rebuildIfStale), and a search on it fails.
    std::int64_t stored = 0;
    for (std::uint8_t f = 0; f < catalogueFileCount; ++f) {
        const Catalogue* catalogue = openCatalogue(f);
        if (!catalogue) return SearchResult::Error;
        stored += static_cast<std::int64_t>(catalogue->count);
    }
    if (stored != count_) return SearchResult::Error;
    std::int64_t first = 0;
    if ((nameMode() || lower_ != 0) && !lowerBound(first)) return SearchResult::Error;
    return scan(first, 1);
}

SearchEngine::Catalogue* SearchEngine::openCatalogue(std::uint8_t fileNumber) {
    if (fileNumber >= catalogueFileCount) return nullptr;
    Catalogue& catalogue = catalogues_[fileNumber];
    if (catalogue.file.isOpen()) return &catalogue;
    if (!openCached(catalogue.file, cataloguePaths_[fileNumber], catalogueFilePath(fileNumber))) return nullptr;
    std::array<std::uint8_t, catalogueHeaderSize> bytes{};
    const bool read = catalogue.file.read(bytes.data(), bytes.size()) == bytes.size();
    const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
    // Any other E would misplace every record and overrun the dimensions.
    if (!read || !header || header->dimensionBlock != dimensionBlockSize(familyOfFile(fileNumber))) {
        (void)catalogue.file.close();  // read only; opened again by the next step that needs it
        return nullptr;
    }
    catalogue.count = header->count;
    catalogue.dimensionBlock = header->dimensionBlock;
    return &catalogue;
}

SearchResult SearchEngine::scan(std::int64_t j, int direction) {
    for (;; j += direction) {
        if (j < 0 || j >= count_) return SearchResult::NoMore;
        const std::optional<Entry> entry = readEntry(j);
        if (!entry) return SearchResult::Error;
        if (!inRange(*entry)) return SearchResult::NoMore;
        const std::uint32_t offset = entry->offset;
        const std::uint8_t fileNumber = entry->fileNumber;

        Catalogue* catalogue = openCatalogue(fileNumber);
        if (!catalogue) return SearchResult::Error;
        const auto k = recordNumberAt(offset, catalogue->count, catalogue->dimensionBlock);
        if (!k) return SearchResult::Error;
        std::array<std::uint8_t, section::recordSize + 8 * section::maxDimensionCount> bytes{};
        const std::size_t size = catalogueRecordSize(catalogue->dimensionBlock);
        if (!catalogue->file.seek(offset) || catalogue->file.read(bytes.data(), size) != size)
            return SearchResult::Error;
        section::ProfileRecord record;
        const section::Family family = familyOfFile(fileNumber);
        if (section::decodeRecord(bytes, record) != section::RecordStatus::Ok ||
            section::familyOf(record.type) != family)
            return SearchResult::Error;
        if (!meetsCriteria(record, criteria_)) continue;

        const auto dimensions =
            decodeDimensionBlock(family, std::span(bytes).subspan(section::recordSize, catalogue->dimensionBlock));
        if (!dimensions) return SearchResult::Error;
        record_ = record;
        dimensions_ = *dimensions;
        fileNumber_ = fileNumber;
        recordNumber_ = *k;
        if (!started_) firstMatch_ = j;
        started_ = true;
        lastMatch_ = j;
        return SearchResult::Found;
    }
}

}  // namespace lomi::catalogue
