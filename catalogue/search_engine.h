// The catalogue search: finds the stored profiles that meet a set of search
// criteria one at a time, in the order of one index (the name index when a
// name prefix is given, otherwise the index of the primary key), forwards
// and backwards. The files stay open between steps until the search is
// closed, so that a browsing screen can scroll through the matches.
//
// Driving it:
//     rebuildIfStale(platform::drive());  // store.h: indexes in step first
//     SearchEngine search(platform::drive());
//     search.begin(criteria);
//     SearchResult r = search.step(SearchDirection::Next);  // the first match
//     ... step(Next) / step(Previous) / step(BackToFirst) while browsing;
//     ... record() and dimensions() hold the profile of the last Found;
//     search.close();  // also done by begin() and the destructor
// NoMore leaves the search on the last match, so a step the other way goes
// on from the profile shown last. Error means a file is missing, unreadable
// or damaged, or the walked index is out of step with the catalogue files
// (its count is not theirs: rebuildIfStale before a search mends that), or
// another process kept the catalogue locked past the patience (busy()); a
// step before begin() is one too: report it and close.
//
// Each step reads under the shared lock of the catalogue. Between steps the
// search may go on from files that a store has replaced since: the indexes
// are only ever renamed into place and the catalogue files only appended to,
// so what it walks stays whole and in step with itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/catalogue_files.h"
#include "catalogue/search_criteria.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/host_lock.h"
#include "section/profile.h"

namespace lomi::catalogue {

enum class SearchDirection { Next, Previous, BackToFirst };
enum class SearchResult { Found, NoMore, Error };

// Whether a stored record meets every criterion that is not 0 (the name
// prefix, the lower and upper bounds, the slenderness about u and v).
bool meetsCriteria(const section::ProfileRecord& record, const SearchCriteria& criteria);

class SearchEngine {
public:
    explicit SearchEngine(const platform::DosDrive& drive, platform::LockPatience patience = {});
    ~SearchEngine();
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    // Starts a new search for a copy of these criteria; a search still open
    // is closed first (its close status is dropped: close() it first to see it).
    void begin(const SearchCriteria& criteria);

    // The first step of a search finds the first match whatever the
    // direction; later steps move from the last match.
    [[nodiscard]] SearchResult step(SearchDirection direction);

    // The profile of the last Found and its dimensions (its family's set).
    const section::ProfileRecord& record() const { return record_; }
    const section::DimensionSet& dimensions() const { return dimensions_; }
    // Where that profile is stored: its catalogue file (0 p2, 1 p3, 2 p4)
    // and its record number k in the file.
    std::size_t fileNumber() const { return fileNumber_; }
    std::size_t recordNumber() const { return recordNumber_; }

    // Whether the last Error came of waiting for the lock in vain.
    bool busy() const { return busy_; }

    // Closes every file and forgets the search; false when a catalogue file
    // could not be closed.
    [[nodiscard]] bool close();

private:
    struct Catalogue {
        platform::DosFile file;          // open once its header was read and found sound
        std::size_t count = 0;           // N
        std::size_t dimensionBlock = 0;  // E
    };
    // An entry of the walked index: a name entry gives its name, a property
    // entry its value.
    struct Entry {
        std::uint32_t offset = 0;
        std::uint8_t fileNumber = 0;
        float value = 0;
        std::array<std::uint8_t, section::nameLength> name{};
    };

    SearchResult firstStep();
    SearchResult scan(std::int64_t from, int direction);
    bool openWalkedIndex();
    // Opens the file of that DOS path through its host path, looked up on
    // the first open and again when it no longer opens.
    bool openCached(platform::DosFile& file, std::filesystem::path& hostPath, std::string_view dosPath);
    // Empty when the entry cannot be read.
    std::optional<Entry> readEntry(std::int64_t j);
    bool inRange(const Entry& entry) const;
    Catalogue* openCatalogue(std::uint8_t fileNumber);
    bool lowerBound(std::int64_t& found);
    bool nameMode() const { return walked_ == propertyIndexCount; }  // the name index
    std::size_t entrySize() const { return nameMode() ? nameEntrySize : propertyEntrySize; }

    const platform::DosDrive& drive_;
    const platform::LockPatience patience_;
    std::filesystem::path lockFile_;
    platform::HostFileLock lock_;  // open for the whole search, held during a step
    bool busy_ = false;
    SearchCriteria criteria_;
    bool begun_ = false;
    bool started_ = false;
    std::size_t walked_ = 0;  // 0-11 property indexes, 12 the name index
    std::int64_t count_ = 0;  // T
    float lower_ = 0;
    float upper_ = 0;  // 0: none
    std::int64_t firstMatch_ = 0;
    std::int64_t lastMatch_ = 0;
    std::array<platform::DosFile, indexFileCount> indexes_;
    std::array<Catalogue, catalogueFileCount> catalogues_;
    // Looked up once, as the lock file is: a search opens four files.
    std::array<std::filesystem::path, indexFileCount> indexPaths_;
    std::array<std::filesystem::path, catalogueFileCount> cataloguePaths_;
    section::ProfileRecord record_;
    section::DimensionSet dimensions_;
    std::size_t fileNumber_ = 0;
    std::size_t recordNumber_ = 0;
};

}  // namespace lomi::catalogue
