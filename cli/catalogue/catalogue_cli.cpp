/*
 * Turns the lomi-catalogue command line into operations on the stored catalogue of profiles, and
 * their outcomes into text and exit statuses. run builds the drive and the lock patience once,
 * dispatch picks the command by the first word, and finishOutput has the last say on the status.
 * Profiles to be added pass through makeProfile, from arguments and batch lines alike, and go to
 * the store in a single call. Listed and found profiles leave through ProfileWriter, which needs
 * its finish called at the end.
 */
#include "cli/catalogue/catalogue_cli.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/check.h"
#include "catalogue/search_criteria.h"
#include "catalogue/search_engine.h"
#include "catalogue/store.h"
#include "cli/common/batch_lines.h"
#include "cli/common/error_text.h"
#include "cli/common/numbers.h"
#include "cli/common/profile_csv.h"
#include "cli/common/profile_json.h"
#include "cli/common/profile_words.h"
#include "cli/common/program_opening.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/host_lock.h"
#include "section/profile.h"

namespace lomi::cli::catalogue {

using namespace lomi::catalogue;

namespace {

// Printed on a refused command line, and at the top of --help.
constexpr std::string_view usageText =
    "Usage: lomi-catalogue add NAME TYPE LABEL=VALUE ... [sl=LEG | a=THROAT]\n"
    "       lomi-catalogue add --batch      (one \"NAME TYPE LABEL=VALUE ...\" a line on standard input)\n"
    "       lomi-catalogue list [--csv]\n"
    "       lomi-catalogue search [--name PREFIX] [--min P=V]... [--max P=V]... [--lu V] [--lv V] [--csv]\n"
    "       lomi-catalogue rebuild\n"
    "       lomi-catalogue check\n"
    "       lomi-catalogue repair\n"
    "Profiles are computed and checked as lomi-section does (millimetres). NAME is UTF-8, at most\n"
    "20 characters of code page 437; in a batch line a name with blanks is written in double quotes\n"
    "(\"\" in them for a quote).\n"
    "P is one of A Iu Iv It Wu Wv p H Sl Sp lambda; values in millimetre-based units, 0 for no bound.\n"
    "The catalogue lies in varno/ under LOMI_DRIVE (default $XDG_DATA_HOME/lomi or ~/.local/share/lomi).\n";

// The rest of --help: an option a line.
constexpr std::string_view helpText =
    "\n"
    "Stores, lists, searches and checks the catalogue of profiles the program stores and searches;\n"
    "list and search print one JSON object a profile. repair keeps the sound records of damaged\n"
    "catalogue files, drops the others (listed by position) and rebuilds the indexes.\n"
    "Programs on one drive take turns: a command waits for another that is using the catalogue.\n"
    "\n"
    "Options:\n"
    "      --batch          (add) read one profile a line from standard input; all or none are stored\n"
    "                       (blank lines and lines beginning with # are skipped)\n"
    "      --name PREFIX    (search) names that begin with PREFIX\n"
    "      --min P=V        (search) property P at least V\n"
    "      --max P=V        (search) property P at most V\n"
    "      --lu V           (search) buckling length about the u axis, for lambda\n"
    "      --lv V           (search) buckling length about the v axis, for lambda\n"
    "      --csv            (list, search) print a CSV table (header and one row a profile) instead\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Environment:\n"
    "  LOMI_DRIVE   folder standing for the DOS drive, which holds the catalogue in varno/;\n"
    "               default $XDG_DATA_HOME/lomi or ~/.local/share/lomi, made on the first run\n"
    "  LOMI_LOCK_WAIT  seconds to wait for another process using the catalogue (0 to 3600, default 30)\n"
    "  LOMI_LANG    it or en: the messages of a drive made on the first run (default: the locale)\n"
    "\n";

constexpr ProgramTexts program{.name = "lomi-catalogue", .usage = usageText, .help = helpText};

// ---------------------------------------------------------------------------
// JSON, in the number format of lomi-section: the shortest text that reads
// back as the same value, null for what is not finite.

void appendString(std::string& out, std::string_view utf8) {
    // Bytes from 0x80 up are copied as they are, so the text must already be UTF-8; a stored name
    // is converted from code page 437 before it comes here.
    out += '"';
    for (char c : utf8) {
        // Through unsigned char, since plain char may be signed: a UTF-8 byte such as 0xC3 would
        // then be negative, compare below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// One profile as a line of JSON. The family is taken from the file number, not from the record,
// and `k` is the position within that file, so the two together tell where the profile is stored.
void appendProfile(std::string& out, std::size_t fileNumber, std::size_t k, const ProfileRecord& record,
                   const DimensionSet& dimensions) {
    out += "{\"family\":\"";
    out.append(lomi::section::familyName(familyOfFile(fileNumber)));
    out += "\",\"index\":";
    out += std::to_string(k);
    out += ",\"name\":";
    appendString(out, platform::cp437ToUtf8(lomi::section::recordName(record)));
    out += ",\"type\":";
    out += std::to_string(record.type);
    out += ',';
    appendProfileMembers(out, dimensions, record);
    out += "}\n";
}

// A stored profile as a CSV row, under its name.
void appendCsvRow(std::string& out, const ProfileRecord& record, const DimensionSet& dimensions) {
    const ComputedProfile profile{record.type, dimensions, record};
    std::string error;
    // Never refused: only a classification can refuse a row.
    (void)appendProfileCsv(profile, out, error, std::nullopt, platform::cp437ToUtf8(lomi::section::recordName(record)));
}

// Where list and search print their profiles: one JSON object a line, or
// the rows of a CSV table under its header.
class ProfileWriter {
public:
    // The header goes into the buffer at once, so a table without rows still has one.
    ProfileWriter(std::ostream& out, bool csv) : out_(out), csv_(csv) {
        if (csv_) appendCsvHeader(text_, "name", false);
    }
    void add(std::size_t fileNumber, std::size_t k, const ProfileRecord& record, const DimensionSet& dimensions) {
        if (csv_)
            appendCsvRow(text_, record, dimensions);
        else
            appendProfile(text_, fileNumber, k, record, dimensions);
        // Handed on once it passes 65536 characters (1 << 16), so that a long catalogue is not
        // held whole as text.
        if (text_.size() > (1 << 16)) {
            out_ << text_;
            text_.clear();
        }
    }
    // Must follow the last add: whatever is still under the size limit, or a CSV header without
    // rows, has not been written before this.
    void finish() {
        out_ << text_;
        text_.clear();
        out_.flush();
    }

private:
    std::ostream& out_;
    bool csv_;
    std::string text_;
};

// NAME and the calculator's words to a stored profile.
bool makeProfile(std::string_view name, std::span<const std::string_view> words, StoredProfile& profile,
                 std::string& error) {
    std::string cp437;
    // Also reached from a batch line that begins with an empty pair of quotes.
    if (name.empty()) {
        error = "no profile name given";
        return false;
    }
    if (!profileNameToCp437(name, cp437, error)) return false;
    // `profile` is written only after the name and the words have both passed; on a refusal it
    // keeps what it held.
    ComputedProfile computed;
    if (computeWords(words, computed, error) != exitOk) return false;
    profile.record = computed.record;
    // reportStore finds the family, and so the catalogue file, of a profile by this type.
    profile.record.type = computed.type;
    profile.dimensions = computed.dimensions;
    // Comes after the record has been assigned, which would overwrite the name.
    lomi::section::setRecordName(profile.record, cp437);
    return true;
}

// The carriage return counts as a blank because getline takes off only the newline: in a file with
// CRLF line ends it would otherwise stick to the last word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a batch line in one pass, with `at` moving over the name and then the words. The line "HE
// 200" 4 B=150, quotes included, gives the name HE 200 and the words 4 and B=150.
bool profileFromLine(std::string_view line, StoredProfile& profile, std::string& error) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    std::string_view name;
    // Holds the characters of a quoted name, to which `name` is only a view, so it has to live
    // until makeProfile has been called.
    std::string unquoted;
    if (at < line.size() && line[at] == '"') {
        // A quote inside the name is written twice.
        for (++at;; ++at) {
            // Tested before each character is read, so a line that ends inside the quotes is
            // refused and not read past its end.
            if (at >= line.size()) {
                error = "the quoted name has no closing quote";
                return false;
            }
            if (line[at] != '"') {
                unquoted += line[at];
            } else if (at + 1 < line.size() && line[at + 1] == '"') {
                // The first quote of a pair sees the second at at + 1, adds one quote and steps
                // over the other: A""B between the quotes becomes A"B.
                unquoted += '"';
                ++at;
            } else {
                break;
            }
        }
        name = unquoted;
        // Steps over the closing quote. No blank is needed behind it: the words begin at the next
        // character that is not blank.
        ++at;
    } else {
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        name = line.substr(start, at - start);
    }
    // Views into `line`, which must stay unchanged until the profile has been made.
    std::vector<std::string_view> words;
    while (true) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at >= line.size()) break;
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        words.push_back(line.substr(start, at - start));
    }
    // Reported before the name is looked at, so a line with a name alone gets this message even if
    // the name is bad too.
    if (words.empty()) {
        error = "no profile type given";
        return false;
    }
    return makeProfile(name, words, profile, error);
}

constexpr std::string_view repairHint = "lomi-catalogue rebuild repairs the indexes";

// The drive, and how long its catalogue is waited for while another process
// holds it.
struct Catalogue {
    platform::DosDrive drive;
    platform::LockPatience patience;
    // The caller's stream, which has to outlive this object.
    std::ostream& err;

    // The one message for a lock that was not obtained in time; `nothing` says what was left
    // undone. The limit is turned into seconds as a double, so 1500 ms prints as 1.5 and not as 1.
    int busy(std::string_view nothing) const {
        err << "lomi-catalogue: another process kept the catalogue for "
            << std::chrono::duration<double>(patience.limit).count() << " s: " << nothing
            << " (LOMI_LOCK_WAIT says how long to wait)\n";
        return exitFailed;
    }
};

Catalogue catalogueOf(const std::filesystem::path& root, std::chrono::milliseconds lockWait, std::ostream& err) {
    // `err` is itself a reference, so the lambda refers to the caller's stream and stays valid
    // after this function has returned.
    return {.drive = platform::DosDrive(root),
            .patience = {.limit = lockWait,
                         .waiting =
                             [&err] {
                                 err << "lomi-catalogue: another process is using the catalogue: waiting for it\n";
                                 // Flushed at once, so that the notice does not sit in a buffer
                                 // while the program waits.
                                 err.flush();
                             }},
            .err = err};
}

// What is wrong with a catalogue file, for a message.
std::string faultOf(const CatalogueFileFault& file) {
    // The read status comes first: `fault` is described only for a file that could be read.
    const std::string path(catalogueFilePath(file.fileNumber));
    if (file.read != ReadStatus::Ok) return path + " is missing or unreadable";
    return path + " is damaged (" + std::string(describe(file.fault)) +
           "); lomi-catalogue repair keeps its sound records";
}

// "lines 1, 4-6, 9" of the numbers, ascending.
std::string lineList(const std::vector<long>& numbers) {
    // Runs of consecutive numbers are folded. For 1, 4, 5, 6, 9 the index `i` goes 0, 1, 4: the
    // run that starts at index 1 ends at index 3, which gives "4-6". Two neighbours fold as well,
    // 4 and 5 to "4-5".
    std::string text = numbers.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (i > 0) text += ", ";
        text += std::to_string(numbers[i]);
        if (last > i) text += "-" + std::to_string(numbers[last]);
        i = last + 1;
    }
    return text;
}

// Reports a store that failed; `lines` are the input lines of the profiles
// of a batch (empty for a single profile).
int reportStore(const StoreOutcome& outcome, std::span<const StoredProfile> profiles, const std::vector<long>& lines,
                const Catalogue& catalogue) {
    // The order of the cases matters: a busy catalogue and damaged files have messages of their
    // own and are taken out before the general failure. The counts in `kept` and `unknown` are
    // looked at only when the result is neither appendStored nor appendCatalogueFailed.
    std::ostream& err = catalogue.err;
    if (outcome.result == appendStored) return exitOk;
    if (outcome.busy) return catalogue.busy("nothing stored");
    if (!outcome.damaged.empty()) {
        for (const CatalogueFileFault& file : outcome.damaged)
            err << "lomi-catalogue: nothing stored: " << faultOf(file) << '\n';
        return exitFailed;
    }
    if (outcome.result == appendCatalogueFailed) {
        err << "lomi-catalogue: nothing stored: a catalogue file is missing, damaged or not writable, an index file "
               "cannot be written, or the catalogue would hold more than 65535 profiles (lomi-catalogue check "
               "tells which)\n";
        if (outcome.indexesStale)
            err << "lomi-catalogue: the index files no longer match the catalogue files: " << repairHint << '\n';
        return exitFailed;
    }
    // Adds up what the files still hold. With 5 profiles and files that kept 3 and 2 the sum is 5,
    // so everything is stored and only the indexes lag behind. One file in an unknown state makes
    // the sum no proof, hence `known`.
    std::size_t kept = 0;
    bool known = true;
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        kept += outcome.kept[f];
        known = known && !outcome.unknown[f];
    }
    if (known && kept == profiles.size()) {
        err << "lomi-catalogue: stored, but the index files could not be rebuilt: " << repairHint << '\n';
        return exitFailed;
    }
    // The failure could not be taken back whole: what each file still holds.
    err << "lomi-catalogue: the store failed and could not be taken back whole:\n";
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const std::string path(catalogueFilePath(f));
        if (outcome.unknown[f]) {
            err << "lomi-catalogue: " << path << " cannot be read back (lomi-catalogue check tells what it holds)\n";
            continue;
        }
        // A file that kept none of the new profiles gets no line; the closing message covers it.
        if (outcome.kept[f] == 0) continue;
        std::vector<long> held;
        std::size_t left = outcome.kept[f];
        for (std::size_t i = 0; i < profiles.size() && left > 0; ++i) {
            if (lomi::section::familyOf(profiles[i].record.type) != familyOfFile(f)) continue;
            // The 0 only fills the place for a single profile, whose message does not print
            // `held`.
            held.push_back(lines.empty() ? 0 : lines[i]);
            --left;
        }
        err << "lomi-catalogue: " << path << " holds "
            << (lines.empty() ? std::string("the profile") : "the profiles of " + lineList(held)) << '\n';
    }
    // Left without a line end so that the hint about the indexes can continue the sentence.
    err << "lomi-catalogue: the rest is not stored";
    if (outcome.indexesStale) err << "; the index files do not show what is: " << repairHint;
    err << '\n';
    return exitFailed;
}

int addCommand(std::span<const std::string_view> arguments, const Catalogue& catalogue, std::istream& in) {
    std::ostream& err = catalogue.err;
    std::vector<StoredProfile> profiles;
    std::vector<long> lines;
    std::string error;
    // Batch mode needs --batch to be the only argument; with more words behind it, it is read as a
    // profile name.
    if (arguments.size() == 1 && arguments[0] == "--batch") {
        std::string line;
        // Reading goes on after a bad line, so one run reports the bad lines together, and only
        // then is the whole batch given up.
        bool failed = false;
        // Skipped lines are counted too, since `continue` still runs the increment; the numbers
        // are therefore those of the input.
        for (long number = 1; std::getline(in, line); ++number) {
            if (holdsNoProfile(line)) continue;
            StoredProfile profile;
            if (profileFromLine(line, profile, error)) {
                profiles.push_back(profile);
                // lines[i] belongs to profiles[i]: the two must grow together, as reportStore uses
                // one index for both.
                lines.push_back(number);
            } else {
                err << "lomi-catalogue: line " << number << ": " << error << '\n';
                failed = true;
            }
        }
        if (failed) {
            err << "lomi-catalogue: nothing of the batch was stored\n";
            return exitBadInput;
        }
        // Input of nothing but skipped lines is a success and does not reach the store.
        if (profiles.empty()) return exitOk;
    } else {
        // A name and at least one word, the type, are needed; anything shorter gets the usage
        // instead of a message about the profile.
        if (arguments.size() < 2) return refuseCommandLine(program, err);
        StoredProfile profile;
        if (!makeProfile(arguments[0], arguments.subspan(1), profile, error)) {
            err << "lomi-catalogue: " << error << '\n';
            return exitBadInput;
        }
        profiles.push_back(profile);
    }
    // The batch goes to the store in one call, which is what lets it be stored whole or not at
    // all. For a single profile `lines` is still empty, and reportStore words its message
    // accordingly.
    return reportStore(storeProfiles(catalogue.drive, profiles, {}, catalogue.patience), profiles, lines, catalogue);
}

int listCommand(std::span<const std::string_view> arguments, const Catalogue& catalogue, std::ostream& out) {
    std::ostream& err = catalogue.err;
    const bool csv = arguments.size() == 1 && arguments[0] == "--csv";
    if (!arguments.empty() && !csv) {
        err << "lomi-catalogue: list takes no arguments but --csv\n";
        writeTryHelp(err, program.name);
        return exitBadInput;
    }
    // Read whole under the shared lock, printed after it: a slow reader of
    // the list keeps no store waiting.
    Catalogues catalogues;
    std::vector<CatalogueFileFault> faults;
    {
        platform::HostFileLock lock;
        // Only a timeout ends the command here; with any other status the read goes ahead and its
        // faults are reported below.
        if (lockCatalogue(catalogue.drive, platform::LockMode::Shared, catalogue.patience, lock) ==
            platform::LockStatus::TimedOut)
            return catalogue.busy("nothing listed");
        faults = readCatalogues(catalogue.drive, catalogues);
    }
    // Tested before the writer exists, so a fault in any file leaves the output empty, without
    // even a CSV header. Only the first fault is named.
    if (!faults.empty()) {
        err << "lomi-catalogue: " << faultOf(faults.front()) << '\n';
        return exitFailed;
    }
    ProfileWriter writer(out, csv);
    for (std::size_t f = 0; f < catalogueFileCount; ++f) {
        const CatalogueContents& contents = catalogues.contents[f];
        for (std::size_t k = 0; k < contents.count(); ++k) {
            ProfileRecord record;
            (void)lomi::section::decodeRecord(contents.recordBytes(k), record);  // the types were checked
            // The dimensions lie directly behind their record: they start recordSize bytes after
            // the record's offset, and their length is the one the file's header gives for all its
            // records.
            const auto block =
                std::span(contents.bytes)
                    .subspan(contents.offsetOf(k) + lomi::section::recordSize, contents.header.dimensionBlock);
            // The decoded block is used without a test of its own, which relies on readCatalogues
            // having reported no fault.
            writer.add(f, k, record, *decodeDimensionBlock(contents.family, block));
        }
    }
    writer.finish();
    return exitOk;
}

// "P=V" of a --min or --max option into the criteria.
bool readBound(std::string_view option, std::string_view text, std::array<double, boundRows>& bounds,
               std::string& error) {
    // Without an equals sign `equals` is npos and the name is the whole text; the test for npos
    // below refuses it before equals + 1 is used.
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    // boundRows, one past the last row, stands for a name that was not found.
    std::size_t row = boundRows;
    for (std::size_t r = 0; r < boundRows; ++r)
        if (criterionRows[r].name == name) row = r;
    if (equals == std::string_view::npos || row == boundRows) {
        error = std::string(option) + " " + quoted(text) + ": P=V with P one of A Iu Iv It Wu Wv p H Sl Sp lambda";
        return false;
    }
    const std::optional<double> parsed = parseNumber(text.substr(equals + 1));
    if (!parsed || *parsed < 0) {
        error = std::string(option) + " " + quoted(text) + ": the value must be a number, 0 or more";
        return false;
    }
    // A bound given twice for the same property is overwritten, so the last one counts.
    bounds[row] = *parsed;
    return true;
}

int searchCommand(std::span<const std::string_view> arguments, const Catalogue& catalogue, std::ostream& out) {
    std::ostream& err = catalogue.err;
    SearchCriteria criteria;
    std::string error;
    bool csv = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (option == "--csv") {
            csv = true;
            continue;
        }
        if (option != "--name" && option != "--min" && option != "--max" && option != "--lu" && option != "--lv")
            return refuseCommandLine(program, err, "unknown option " + quoted(option));
        // Comes after the test for unknown options, so an unknown last word is called unknown and
        // not short of a value.
        if (i + 1 >= arguments.size()) return refuseCommandLine(program, err, std::string(option) + " needs a value");
        // The next word is taken as the value whatever it looks like: after --name, the word --csv
        // is a prefix and not an option.
        const std::string_view value = arguments[++i];
        bool ok = true;
        if (option == "--name") {
            // Trailing blanks are dropped before the conversion, so they do not count towards the
            // length of the name. A prefix that is empty after that passes even if the conversion
            // refuses it, so blanks alone are no error.
            std::string_view prefix = value;
            while (!prefix.empty() && prefix.back() == ' ') prefix.remove_suffix(1);  // as the editor stores it
            ok = profileNameToCp437(prefix, criteria.namePrefix, error) || prefix.empty();
        } else if (option == "--min" || option == "--max") {
            ok = readBound(option, value, option == "--min" ? criteria.lower : criteria.upper, error);
        } else if (option == "--lu" || option == "--lv") {
            // The length is stored before `ok` is tested, with 0 for text that is no number; the
            // test after this chain then ends the command, so a refused value is not searched
            // with.
            const std::optional<double> length = parseNumber(value);
            ok = length && *length >= 0;
            if (!ok) error = std::string(option) + " " + quoted(value) + ": the length must be a number, 0 or more";
            (option == "--lu" ? criteria.bucklingLengthU : criteria.bucklingLengthV) = length.value_or(0);
        }
        if (!ok) {
            err << "lomi-catalogue: " << error << '\n';
            return exitBadInput;
        }
    }
    // Done once the whole command line has been read, since the choice is made from the complete
    // criteria.
    choosePrimaryKey(criteria);

    // The indexes are brought into step before the engine is opened. A rebuild is only mentioned
    // on `err`: the search goes on and the exit status does not change.
    const IndexState indexes = rebuildIfStale(catalogue.drive, {}, catalogue.patience);
    if (indexes == IndexState::Busy) return catalogue.busy("nothing searched");
    if (indexes == IndexState::Rebuilt)
        err << "lomi-catalogue: the index files did not match the catalogue files and have been rebuilt\n";
    if (indexes == IndexState::RebuildFailed) {
        err << "lomi-catalogue: the catalogue cannot be searched: its files cannot be read, or its index files do "
               "not match them and cannot be rebuilt (lomi-catalogue check tells which file is missing, damaged or "
               "not writable)\n";
        return exitFailed;
    }
    SearchEngine search(catalogue.drive, catalogue.patience);
    search.begin(criteria);
    ProfileWriter writer(out, csv);
    // Keeps the result that ended the loop, so that the plain end of the search can be told from
    // an error below.
    SearchResult result;
    while ((result = search.step(SearchDirection::Next)) == SearchResult::Found)
        writer.add(search.fileNumber(), search.recordNumber(), search.record(), search.dimensions());
    // Profiles found before an error are printed as well; the message and the failing status then
    // say that the list is incomplete.
    writer.finish();
    // Closed whatever ended the loop; a close that fails makes the search fail too.
    const bool closed = search.close();
    if (result == SearchResult::Error && search.busy()) return catalogue.busy("the search stopped there");
    if (result == SearchResult::Error || !closed) {
        err << "lomi-catalogue: the catalogue cannot be read: a file is missing, unreadable or damaged "
               "(lomi-catalogue check tells which)\n";
        return exitFailed;
    }
    return exitOk;
}

// "records 3-149" or "record 7".
std::string recordRun(const DroppedRecords& run) {
    // `last` belongs to the run: 3 and 149 mean 147 records, and equal ends mean one.
    if (run.first == run.last) return "record " + std::to_string(run.first);
    return "records " + std::to_string(run.first) + "-" + std::to_string(run.last);
}

// What the repair kept and dropped, a line a catalogue file and a line a run
// of dropped records, on standard output.
int repairCommand(const Catalogue& catalogue, std::ostream& out) {
    const RepairOutcome outcome = repairCatalogue(catalogue.drive, {}, catalogue.patience);
    if (outcome.busy) return catalogue.busy("nothing repaired");
    std::string text;
    // A file falls into one of three cases: not readable and left alone, sound, or reported with
    // its counts and the runs it lost.
    for (const RepairedFile& file : outcome.files) {
        const std::string path(catalogueFilePath(file.fileNumber));
        if (file.read != ReadStatus::Ok) {
            text += path + ": missing or unreadable, left as it is\n";
            continue;
        }
        // A file that was rewritten without losing a record is not called sound here; it gets the
        // line with both counts below.
        if (file.dropped.empty() && !file.rewritten) {
            text += path + ": sound, " + std::to_string(file.kept) + " records kept\n";
            continue;
        }
        text += path + ": kept " + std::to_string(file.kept) + " of the " + std::to_string(file.counted) +
                " records it counted" + (file.rewritten ? "" : "; the file could not be written, it is as it was") +
                "\n";
        for (const DroppedRecords& run : file.dropped)
            text += path + ": dropped " + recordRun(run) + ": " + run.why + "\n";
    }
    if (!outcome.rebuilt) text += "the index files could not be rebuilt (lomi-catalogue check tells why)\n";
    // The report is printed in full before the status is decided, so a repair that failed in part
    // still shows what became of each file.
    out << text;
    return outcome.written && outcome.rebuilt ? exitOk : exitFailed;
}

int dispatch(std::span<const std::string_view> arguments, const Catalogue& catalogue, std::istream& in,
             std::ostream& out) {
    std::ostream& err = catalogue.err;
    if (arguments.empty()) return refuseCommandLine(program, err);
    const std::string_view command = arguments[0];
    // The command's own arguments, without its name. Help and version ignore them; add, search and
    // list check them themselves.
    const auto rest = arguments.subspan(1);
    if (asksHelp(command)) return answerHelp(program, out);
    if (asksVersion(command)) return answerVersion(program, out);
    if (command == "add") return addCommand(rest, catalogue, in);
    if (command == "search") return searchCommand(rest, catalogue, out);
    if (command == "list") return listCommand(rest, catalogue, out);
    // The commands that take arguments have returned by now.
    if (!rest.empty()) {
        err << "lomi-catalogue: " << command << " takes no arguments\n";
        writeTryHelp(err, program.name);
        return exitBadInput;
    }
    if (command == "rebuild") {
        // Waiting in vain and failing to rebuild both end with exitFailed, but only the second
        // points to lomi-catalogue check.
        const int rebuilt = rebuildIndexes(catalogue.drive, {}, catalogue.patience);
        if (rebuilt == rebuildOk) return exitOk;
        if (rebuilt == rebuildBusy) return catalogue.busy("nothing rebuilt");
        err << "lomi-catalogue: the index files could not be rebuilt: a catalogue file is missing or damaged, "
               "or an index file cannot be written (lomi-catalogue check tells which)\n";
        return exitFailed;
    }
    if (command == "check") {
        // The faults are what this command was asked for, so they go to `out`, turned from code
        // page 437 into UTF-8. Any fault gives exitFailed, which lets a script rely on the status
        // alone.
        const std::vector<std::string> faults = checkCatalogueFiles(catalogue.drive, catalogue.patience);
        for (const std::string& fault : faults) out << platform::cp437ToUtf8(fault) << '\n';
        return faults.empty() ? exitOk : exitFailed;
    }
    if (command == "repair") return repairCommand(catalogue, out);
    return refuseCommandLine(program, err, "unknown command " + quoted(command));
}

}  // namespace

int run(std::span<const std::string_view> arguments, const std::filesystem::path& driveRoot, std::istream& in,
        std::ostream& out, std::ostream& err, std::chrono::milliseconds lockWait) {
    // dispatch is an argument of finishOutput, so the command has run before the output is
    // finished and its status settled. The temporary Catalogue lives to the end of this statement
    // and so outlasts the command.
    return finishOutput(program, dispatch(arguments, catalogueOf(driveRoot, lockWait, err), in, out), out, err,
                        exitFailed);
}

// Looks at the first word only: an empty command line, help, version and unknown words need no
// drive. The list has to be kept in step with dispatch, so a new command that uses the catalogue
// must be added here too.
bool needsDrive(std::span<const std::string_view> arguments) {
    static constexpr std::string_view commands[] = {"add", "list", "search", "rebuild", "check", "repair"};
    return !arguments.empty() &&
           std::find(std::begin(commands), std::end(commands), arguments[0]) != std::end(commands);
}

}  // namespace lomi::cli::catalogue
