/*
 * Turns a command line into one run of the profile calculator. parseOptions gathers the options
 * and refuses bad combinations, strengthOf turns them into what is computed besides the profile
 * itself, and runCommand picks the batch, the listing, the drawings and report, or one profile on
 * standard output. A batch line and a single profile meet in calculateInFormat, so both get the
 * same text and status. runBatch cuts its input into chunks of whole lines, computes them on one
 * thread or several, and writes them in input order; a queue under one mutex hands the chunks from
 * thread to thread.
 */
#include "cli/section/section_cli.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "classify/resistance.h"
#include "classify/rules.h"
#include "classify/steel.h"
#include "cli/common/batch_lines.h"
#include "cli/common/error_text.h"
#include "cli/common/exit_status.h"
#include "cli/common/jobs.h"
#include "cli/common/numbers.h"
#include "cli/common/profile_csv.h"
#include "cli/common/program_opening.h"
#include "cli/section/listing_file.h"
#include "graphics/platform/dos_files.h"
#include "section/dimension_rules.h"

namespace lomi::cli::section {

using namespace lomi::section;

namespace {

// Printed on a refused command line, and at the top of --help.
constexpr std::string_view usageText =
    "Usage: lomi-section TYPE LABEL=VALUE ... [sl=LEG | a=THROAT]\n"
    "       lomi-section --batch [--jobs N]  (one profile a line on standard input; N threads, default one a core)\n"
    "       lomi-section TYPE LABEL=VALUE ... --listing FILE [--unit mm|cm|dm|m|in|ft|yd] [--name NAME]\n"
    "       lomi-section TYPE LABEL=VALUE ... --dxf FILE [--name NAME]  (also its DXF drawing)\n"
    "       lomi-section TYPE LABEL=VALUE ... --svg FILE [--dxf FILE] [--name NAME]  (also its section as SVG)\n"
    "       lomi-section TYPE LABEL=VALUE ... (--grade G | --fy FY --fu FU --beta-w B) --check [ACTIONS]\n"
    "              [--report FILE [--name NAME]]  (also its calculation report as HTML)\n"
    "TYPE 1-9; lengths in millimetres (0.001 to 1000000) under the labels B F C S H T L W X Z;\n"
    "       --fy FY with any form but --listing adds the classes for the yield strength FY\n"
    "       --resistance [--gamma-m0 G] with --fy adds the design resistances (G 1.0 by default)\n"
    "       --check adds the design check under the ACTIONS --ned --med-u --med-v --ved\n"
    "       --member-constants with any form but --listing adds the section constants of member checks\n"
    "       --member --length L [MEMBER] with --check adds the member checks\n"
    "without sl= or a= the default weld is used; a value takes a decimal point or comma (10.5 or 10,5).\n";

// The rest of --help: an option a line.
constexpr std::string_view helpText =
    "\n"
    "Computes a welded steel profile with the checks of the program's dimension editors and prints\n"
    "its dimensions and its 27 section properties as one line of JSON.\n"
    "\n"
    "Options:\n"
    "      --batch          read one profile a line from standard input, print one line each\n"
    "                       (blank lines and lines beginning with # are skipped)\n"
    "      --jobs N         compute the batch on N threads (1 to 1024; at most one a core)\n"
    "      --fy FY          classify for the yield strength FY in N/mm2 (100 to 1000)\n"
    "      --resistance     with --fy, add the design resistances of the cross-section (Mu-, Mv-:\n"
    "                       the negative signs, classed as --check classes them)\n"
    "      --gamma-m0 G     the partial factor gamma_M0 of --resistance and --check (1.0 to 2.0,\n"
    "                       default 1.0)\n"
    "      --check          add the design check of the cross-section (\"check\"): EN 1993-1-1 6.2,\n"
    "                       EN 1993-1-5 4, 5 and 7.1, EN 1993-1-8 4.5\n"
    "      --grade G        the steel S235, S275, S355 (EN 10025-2), S420 or S460 (EN 10025-4): fy\n"
    "                       and fu of the thickest plate by EN 1993-1-1 Table 3.1 (at most 80 mm)\n"
    "      --fu FU          with --fy and --beta-w, any other steel: its ultimate strength in N/mm2\n"
    "      --beta-w B       the correlation factor of its fillet welds (0.8 to 1.0)\n"
    "      --gamma-m1 G     the partial factor gamma_M1 of shear buckling (1.0 to 2.0, default 1.0)\n"
    "      --gamma-m2 G     the partial factor gamma_M2 of the welds (1.0 to 2.0, default 1.25)\n"
    "      --ned N          the axial force, compression positive (N, or kN)\n"
    "      --med-u M        the moment about u, positive compressing the top (+v) flange (N mm, or kN m)\n"
    "      --med-v M        the moment about v, positive compressing the +u side (N mm, or kN m)\n"
    "      --ved V          the shear force parallel to the web or webs (N, or kN)\n"
    "      --force-unit U   N (default: forces in N, moments in N mm) or kN (kN and kN m); lengths mm\n"
    "      --stiffeners A   transverse web stiffeners A mm apart (default: at the supports only)\n"
    "      --rigid-end-post the web's end posts are rigid (EN 1993-1-5 Table 5.1; default non-rigid)\n"
    "      --member-constants  add Iw, the thin-walled It, the Wagner coefficients zj_u and zj_v,\n"
    "                       the shear centre u0 v0 in the principal axes, i0 squared and the shear\n"
    "                       centre's distances z_top and z_bottom from the top and bottom faces\n"
    "      --csv            print a CSV table (header and one row a profile) instead of JSON\n"
    "      --listing FILE   write the listing file of the profile instead\n"
    "      --unit UNIT      length unit of the listing: mm (default), cm, dm, m, in, ft or yd\n"
    "      --dxf FILE       also write the DXF drawing of the profile\n"
    "      --svg FILE       also write the section as an SVG picture for reports\n"
    "      --report FILE    with --check, also write its calculation report: one HTML page, A4 when\n"
    "                       printed, in the language of the drive's message file\n"
    "      --name NAME      name on the drawing, the report or the listing (20 characters of code\n"
    "                       page 437)\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "The design check takes, where a clause leaves a choice (also in the JSON \"choices\"):\n"
    "  the recommended gamma_M0 = 1.0, gamma_M1 = 1.0, gamma_M2 = 1.25 and eta = 1.2 up to S460;\n"
    "  the classes of EN 1993-1-1 Table 5.2 for each action and its sign, alpha plastic and psi\n"
    "  elastic at the ends of c; an angle in compression also by sheet 3 (axial force only);\n"
    "  tension A fy / gamma_M0 (no holes); end posts non-rigid and the flanges' contribution to\n"
    "  shear buckling 0; a box's shear shared by its webs by their thicknesses; M+V by 6.2.8(5)\n"
    "  for the I with equal flanges, else the stress block with (1 - rho) fy on the web, and for\n"
    "  a web that buckles in shear EN 1993-1-5 7.1 without N and without Mv; fillet weld throats\n"
    "  at least 3 mm; shear parallel to the flanges is not checked.\n"
    "\n"
    "Environment:\n"
    "  LOMI_DRIVE   folder standing for the DOS drive, whose varno/ holds the message file of\n"
    "               --listing, --dxf and --report; default $XDG_DATA_HOME/lomi or ~/.local/share/lomi\n"
    "  LOMI_CLOCK   YYYY-MM-DDTHH:MM:SS, the date and time written on the drawing and the report\n"
    "  LOMI_LANG    it or en: the messages of a drive made on the first run (default: the locale)\n"
    "\n";

// The texts for refusals, help and version in one place. The views point to constants, which live
// as long as the program.
const ProgramTexts program{
    .name = "lomi-section", .usage = usageText, .help = helpText, .memberHelp = memberOptionsHelp};

// The words one batch line may hold. A type, the ten labels of the usage text and a weld make 12,
// so 16 lets a line with a few too many still reach computeWords. Words typed on the command line
// are not counted against it.
constexpr std::size_t maxWords = 16;

}  // namespace

// Computes first and writes second, so words that computeWords refuses leave json as it was. The
// status may also be exitCheckFails with the object appended all the same: a failed design check
// is a result, not bad input.
int calculate(std::span<const std::string_view> words, std::string& json, std::string& error, Strength strength) {
    ComputedProfile profile;
    if (computeWords(words, profile, error) != exitOk) return exitBadInput;
    return appendProfileJson(profile, json, error, strength);
}

namespace {

// Serves a batch line and a single profile alike. The text is appended, not assigned, since the
// caller may already hold a CSV header or earlier lines in it.
int calculateInFormat(std::span<const std::string_view> words, std::string& text, std::string& error, Strength strength,
                      OutputFormat format) {
    if (format == OutputFormat::Json) return calculate(words, text, error, strength);
    ComputedProfile profile;
    if (computeWords(words, profile, error) != exitOk) return exitBadInput;
    return appendProfileCsvFor(profile, text, error, strength);
}

}  // namespace

// Splits the line into views of its own characters in a fixed array, so no word is copied. A
// carriage return counts as a blank, which lets lines ending in CRLF through: "1 B=200\r" gives
// the words "1" and "B=200". The line feed must be gone already, as computeChunk leaves it out.
int calculateLine(std::string_view line, std::string& json, std::string& error, Strength strength,
                  OutputFormat format) {
    std::array<std::string_view, maxWords> words;
    std::size_t count = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    while (true) {
        while (at != end && blank(*at)) ++at;
        // Tested after the blanks are skipped, so blanks at the end of the line make no empty last
        // word.
        if (at == end) break;
        const char* const first = at;
        while (at != end && !blank(*at)) ++at;
        // Reached only when one more word has begun: 16 words pass, and the 17th is refused before
        // it could be stored past the array.
        if (count == maxWords) {
            error = "too many words (at most " + std::to_string(maxWords) + ")";
            return exitBadInput;
        }
        words[count++] = std::string_view(first, static_cast<std::size_t>(at - first));
    }
    // Passes on only the filled part of the array.
    return calculateInFormat(std::span<const std::string_view>(words.data(), count), json, error, strength, format);
}

namespace {

// A batch is read in chunks of whole lines, each computed into text of its
// own, so that any number of threads can compute chunks side by side while
// the output is written chunk by chunk in input order.
struct BatchChunk {
    std::string input;         // whole lines, each ending in '\n' (the last one of the input perhaps not)
    long firstLine = 1;        // number of its first line in the input
    std::string json;          // one object (or CSV row) a good line
    std::string errors;        // "line N: ..." a bad line
    bool checkFailed = false;  // a line was printed, and its check fails
    bool computed = false;     // guarded by the batch's mutex when threads are used
};

// Bytes of input a chunk, whole lines: about 160 profiles, whose JSON
// (some 25 times the input) keeps the chunks in flight within a few MiB.
constexpr std::size_t chunkSize = 12 << 10;

// Writes the number without a temporary string. A 64-bit long takes at most 20 characters with its
// sign, so 24 are enough and the result of to_chars needs no test.
void appendLineNumber(std::string& text, long number) {
    std::array<char, 24> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    text.append(digits.data(), result.ptr);
}

// Writes to nothing but its own chunk, so the workers of runBatch run it without the mutex. Good
// lines and messages go to separate buffers because they end on separate streams.
void computeChunk(BatchChunk& chunk, Strength strength, OutputFormat format) {
    std::string error;
    // Room for somewhat more than the JSON usually needs, so the text seldom has to move while it
    // grows: 12288 bytes of input reserve 384 KiB.
    chunk.json.reserve(chunk.input.size() * 32);
    std::string_view rest = chunk.input;
    for (long number = chunk.firstLine; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without a line feed gives npos, and npos + 1 wraps round to 0. Nothing would
        // then be removed and the loop would not end, so this case removes all that is left.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (holdsNoProfile(line)) continue;
        const int status = calculateLine(line, chunk.json, error, strength, format);
        // A failed check has printed its line as well, so only exitBadInput goes to the messages.
        if (status != exitBadInput) {
            if (format == OutputFormat::Json) chunk.json += '\n';  // a CSV row ends in its own CRLF
            chunk.checkFailed = chunk.checkFailed || status == exitCheckFails;
        } else {
            chunk.errors += "line ";
            appendLineNumber(chunk.errors, number);
            chunk.errors += ": ";
            chunk.errors += error;
            chunk.errors += '\n';
        }
    }
}

// Reads the next chunk: at least chunkSize bytes (or the rest of the input),
// cut after a line end; `carry` holds what was read past that cut.
bool readChunk(std::istream& in, std::string& carry, BatchChunk& chunk, long& nextLine) {
    // What the last call read past its cut becomes the start of this chunk. A reused chunk hands
    // its old input to carry in the swap; without the clear, those lines could come back in the
    // next chunk.
    chunk.input.swap(carry);
    carry.clear();
    while (true) {
        // Cuts at the last line end, but only if the lines up to it fill chunkSize. If the first
        // 12288 bytes hold their last line end at offset 12200, that is too short and a second
        // read follows; with a last line end now at offset 24500, the chunk gets 24501 bytes and
        // carry the other 75. A very long line just makes the chunk grow.
        const std::size_t newline = chunk.input.rfind('\n');
        if (newline != std::string::npos && newline + 1 >= chunkSize) {
            carry.assign(chunk.input, newline + 1);
            chunk.input.resize(newline + 1);
            break;
        }
        // Tested after the cut, because a short read ends the stream and may still have brought
        // enough to cut. Otherwise the rest becomes the last chunk, with or without a line end.
        if (!in) break;
        const std::size_t size = chunk.input.size();
        chunk.input.resize(size + chunkSize);
        // Reads straight into the stretched string, which is then cut back to the bytes that came,
        // so no filling zeros stay in the input.
        in.read(chunk.input.data() + size, static_cast<std::streamsize>(chunkSize));
        chunk.input.resize(size + static_cast<std::size_t>(in.gcount()));
        if (in.gcount() == 0) break;
    }
    // Empty only when neither carry nor the stream had anything left; the callers stop on it.
    if (chunk.input.empty()) return false;
    chunk.firstLine = nextLine;
    nextLine += static_cast<long>(std::count(chunk.input.begin(), chunk.input.end(), '\n'));
    chunk.json.clear();
    chunk.errors.clear();
    chunk.checkFailed = false;
    // A reused chunk still has this set from its last round. Left so, the reading thread would
    // write it before a worker had filled it.
    chunk.computed = false;
    return true;
}

// Order is kept within each stream, not between them: a message follows the good lines of its
// whole chunk, and its line number ties it to the input.
void writeChunk(const BatchChunk& chunk, std::ostream& out, std::ostream& err) {
    out.write(chunk.json.data(), static_cast<std::streamsize>(chunk.json.size()));
    if (!chunk.errors.empty()) err.write(chunk.errors.data(), static_cast<std::streamsize>(chunk.errors.size()));
}

}  // namespace

// Computes the whole batch and returns one status for it; a bad line is reported and the lines
// after it are still computed. With several jobs beforeComputing is called from the worker
// threads, possibly at the same time and without the mutex, so it must allow that.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err, Strength strength, unsigned jobs,
             OutputFormat format, const ChunkHook& beforeComputing) {
    // Written before any line is read, so a table without a single good row still has its header.
    if (format == OutputFormat::Csv) {
        std::string header;
        appendCsvHeader(header, "", strength);
        out << header;
    }
    std::string carry;
    long nextLine = 1;
    bool failed = false, checkFailed = false;
    // A bad line wins over a failed check.
    const auto outcome = [&] { return failed ? exitBadInput : (checkFailed ? exitCheckFails : exitOk); };
    // More threads than cores only share them, and each holds chunks.
    jobs = std::min(jobs, defaultJobs());
    // One job, or 0, needs no threads: a single chunk is read, computed and written in turn, and
    // its buffers are used again.
    if (jobs <= 1) {
        BatchChunk chunk;
        while (readChunk(in, carry, chunk, nextLine)) {
            if (beforeComputing) beforeComputing(chunk.firstLine);
            computeChunk(chunk, strength, format);
            writeChunk(chunk, out, err);
            failed = failed || !chunk.errors.empty();
            checkFailed = checkFailed || chunk.checkFailed;
        }
        out.flush();
        return outcome();
    }

    // The reading thread keeps up to two chunks a worker in flight: the
    // workers take them in input order and the reading thread writes each
    // one, in that order, once it is computed.
    std::mutex mutex;
    // Two conditions for two sides: the workers wait on chunkQueued for a chunk to take, the
    // reading thread on chunkComputed for the oldest one. The mutex guards inFlight,
    // nextToCompute, inputEnded and the computed flags.
    std::condition_variable chunkComputed, chunkQueued;
    // Holds pointers, so a worker's reference to its chunk stays good while others are added and
    // removed.
    std::deque<std::unique_ptr<BatchChunk>> inFlight;  // oldest first
    // Written chunks to be filled again, with the buffers they have grown. Only the reading thread
    // uses this, so it needs no guard.
    std::vector<std::unique_ptr<BatchChunk>> spare;
    std::size_t nextToCompute = 0;  // index into inFlight of the first chunk nobody has taken
    bool inputEnded = false;
    // Declared after all that the threads refer to, so they are joined before any of it is
    // destroyed.
    std::vector<std::jthread> workers;
    // However this function is left, the workers are told that no chunk
    // follows before they are joined.
    struct EndOfInput {
        std::mutex& mutex;
        std::condition_variable& queued;
        bool& ended;
        ~EndOfInput() {
            const std::lock_guard lock(mutex);
            ended = true;
            queued.notify_all();
        }
    };
    // Declared after workers and so destroyed before them: it wakes the waiting threads, and their
    // joins can end. The lock declared further down is destroyed earlier still, which frees the
    // mutex that this destructor takes.
    const EndOfInput endOfInput{mutex, chunkQueued, inputEnded};
    for (unsigned i = 0; i < jobs; ++i)
        workers.emplace_back([&] {
            std::unique_lock lock(mutex);
            while (true) {
                // The condition is tested before sleeping, so a chunk queued while this worker was
                // computing is not missed. After the end of the input the worker leaves only when
                // no chunk is left to take.
                chunkQueued.wait(lock, [&] { return nextToCompute < inFlight.size() || inputEnded; });
                if (nextToCompute >= inFlight.size()) return;
                // Moving the index on under the mutex is what takes a chunk, so no two workers get
                // the same one. The chunk stays in inFlight meanwhile, which keeps its place in
                // the output.
                BatchChunk& chunk = *inFlight[nextToCompute++];
                lock.unlock();
                if (beforeComputing) beforeComputing(chunk.firstLine);
                computeChunk(chunk, strength, format);
                lock.lock();
                // The worker's last touch of the chunk, under the mutex. From here on the reading
                // thread may remove it, write it and fill it again.
                chunk.computed = true;
                chunkComputed.notify_all();
            }
        });
    // Bounds the memory when reading runs ahead of computing: with 4 jobs, at most 8 chunks are in
    // flight before the reading thread stops to write.
    const std::size_t maxInFlight = 2 * static_cast<std::size_t>(jobs);
    // Needs a chunk in inFlight and the mutex held, and returns with it held. It waits for the
    // oldest chunk even when later ones are done, and so keeps the input order.
    const auto writeOldest = [&](std::unique_lock<std::mutex>& lock) {
        chunkComputed.wait(lock, [&] { return inFlight.front()->computed; });
        std::unique_ptr<BatchChunk> done = std::move(inFlight.front());
        inFlight.pop_front();
        // The front chunk was computed, hence taken, so the index is at least 1. It moves down
        // with the queue: 8 chunks with 5 taken become 7 with 4 taken.
        --nextToCompute;
        // The chunk now belongs to this thread alone, so the workers can go on while it is
        // written.
        lock.unlock();
        writeChunk(*done, out, err);
        failed = failed || !done->errors.empty();
        checkFailed = checkFailed || done->checkFailed;
        lock.lock();
        spare.push_back(std::move(done));
    };
    std::unique_lock lock(mutex);
    while (true) {
        // A full queue is shortened before the next read, which also puts a chunk into spare; so
        // no more than maxInFlight chunks are made.
        if (inFlight.size() == maxInFlight) writeOldest(lock);
        std::unique_ptr<BatchChunk> chunk;
        if (spare.empty()) {
            chunk = std::make_unique<BatchChunk>();
        } else {
            chunk = std::move(spare.back());
            spare.pop_back();
        }
        // carry, nextLine and the new chunk are used by this thread alone, so a read that blocks
        // on slow input does not hold up the workers.
        lock.unlock();
        const bool read = readChunk(in, carry, *chunk, nextLine);
        lock.lock();
        // Leaves the loop with the mutex held, as the lines after it need.
        if (!read) break;
        inFlight.push_back(std::move(chunk));
        chunkQueued.notify_one();
    }
    // Lets idle workers leave while the last chunks are written. Those still queued are computed
    // first, and the loop below waits for each in turn.
    inputEnded = true;
    chunkQueued.notify_all();
    while (!inFlight.empty()) writeOldest(lock);
    lock.unlock();
    out.flush();
    return outcome();
}

namespace {

// An option given once, with a value that is not empty.
bool setOnce(std::optional<std::string_view>& option, std::string_view name, std::string_view value,
             std::string& error) {
    if (option) return fail(error, std::string(name) + " given twice");
    if (value.empty()) return fail(error, std::string(name) + " needs a file name");
    option = value;
    return true;
}

// Gives readYieldStrength the form that the option table calls.
bool setYieldStrength(Options& options, std::string_view text, std::string& error) {
    return readYieldStrength(text, options.yieldStrength, error);
}

// Keeps any number parseJobs accepts, even above the number of cores; runBatch lowers it.
bool setJobs(Options& options, std::string_view text, std::string& error) {
    if (options.jobs) return fail(error, "--jobs given twice");
    const std::optional<unsigned> jobs = parseJobs(text);
    if (!jobs)
        return fail(error,
                    "--jobs " + quoted(text) + " is not a number of threads from 1 to " + std::to_string(maxJobs));
    options.jobs = *jobs;
    return true;
}

// Whether two output names stand for one file, through any spelling the host
// files take (".", "..", links, letter case) or a second name of the file.
bool sameHostFile(std::string_view first, std::string_view second) {
    // With "/" as its root the drive takes the names as the host's own, as runListing does for its
    // file.
    const platform::DosDrive hostFiles("/");
    const std::filesystem::path a = hostFiles.hostPath(first), b = hostFiles.hostPath(second);
    // Compares paths, so it also works for files that do not exist yet: two paths that each lie in
    // the other are the same.
    if (platform::liesInFolder(a, b) && platform::liesInFolder(b, a)) return true;
    std::error_code error;
    // Finds what paths do not show, such as a hard link. An error, as when neither file exists,
    // gives false, and the names count as two files.
    return std::filesystem::equivalent(a, b, error);
}

// The options that only make sense together, and those that do not mix.
bool checkCombinations(const Options& options, std::string& error) {
    // The first rule broken gives the message, so the order of these tests decides what the user
    // reads.
    if (options.resistance && !options.yieldStrength) return fail(error, "--resistance needs --fy");
    if (options.designCheck.gammaM0 && !options.resistance && !options.designCheck.check)
        return fail(error, "--gamma-m0 is the partial factor of --resistance and --check");
    // Filled when a design check is asked for, which the tests below rely on. strengthOf builds
    // the same request again once the options are accepted.
    std::optional<CheckRequest> check;
    if (!checkRequestOf(options.designCheck, options.yieldStrength, check, error)) return false;
    if (check && options.listingFile) return fail(error, "--listing takes only --unit and --name");
    if (options.reportFile && !check) return fail(error, "--report needs --check: it reports the design check");
    if (options.member.member && !check) return fail(error, "--member goes with --check");
    // Built here only for the tests that memberInputOf makes; strengthOf builds the value that is
    // used.
    std::optional<member::MemberInput> member;
    if (!memberInputOf(options.member, member, error)) return false;
    if (options.reportFile && options.batch) return fail(error, "--report writes one profile's check, not a batch");
    if (options.reportFile && options.csv) return fail(error, "--report goes with the JSON, not with --csv");
    if (options.unit && !options.listingFile) return fail(error, "--listing needs a file name");
    // --check is absent because it was refused with a listing above, and --report because it needs
    // --check. --svg has its own message below.
    if (options.listingFile && (options.drawingFile || options.yieldStrength || options.batch || options.help ||
                                options.csv || options.memberConstants))
        return fail(error, "--listing takes only --unit and --name");
    if (options.csv && (options.drawingFile || options.svgFile))
        return fail(error, "--csv prints a batch or one profile, not with --dxf or --svg");
    if (options.profileName && !options.drawingFile && !options.svgFile && !options.listingFile && !options.reportFile)
        return fail(error,
                    "--name names the drawing of --dxf or --svg, the report of --report or the listing of --listing");
    if (options.drawingFile && options.batch) return fail(error, "--dxf draws one profile, not a batch");
    if (options.svgFile && (options.batch || options.listingFile))
        return fail(error, "--svg draws one profile, not a batch or a listing");
    if (options.svgFile && options.drawingFile && sameHostFile(*options.svgFile, *options.drawingFile))
        return fail(error, "--svg and --dxf name the same file " + quoted(*options.svgFile) +
                               ": the picture would replace the drawing");
    // An output not asked for is empty and drops out. --svg and --dxf were compared above, so each
    // pair of the three outputs is covered.
    for (const std::optional<std::string_view>& other : {options.drawingFile, options.svgFile})
        if (options.reportFile && other && sameHostFile(*options.reportFile, *other))
            return fail(error, "--report names the same file " + quoted(*options.reportFile) +
                                   " as --dxf or --svg: one would replace the other");
    if (options.jobs && !options.batch) return fail(error, "--jobs goes with --batch");
    if (options.batch && !options.profileWords.empty())
        return fail(error, "--batch reads the profiles from standard input, not from the command line");
    // A line without profile words passes, since --help, --version and --batch need none;
    // runCommand refuses it after those.
    return true;
}

// Reads the arguments from left to right and tests the combinations at the end, so an option may
// stand before the one it needs. The result holds views into the arguments, which must outlive it.
// On a refusal valid is false and error holds the reason.
Options parseOptions(std::span<const std::string_view> arguments, std::string& error) {
    // One row an option; an option that takes a value reads it as the next
    // argument or after "=" ("--name VALUE" or "--name=VALUE").
    struct OptionRow {
        std::string_view name;
        std::string_view value;  // what the option's value is, empty for an option without one
        // Returns false, with error set, to refuse the value.
        bool (*apply)(Options&, std::string_view value, std::string& error);
    };
    // In the rows of plain flags the assignment yields true, which is also the sign of success; a
    // flag given twice is therefore accepted, unlike a file name.
    static constexpr OptionRow table[] = {
        {"--help", "", [](Options& o, std::string_view, std::string&) { return o.help = true; }},
        {"-h", "", [](Options& o, std::string_view, std::string&) { return o.help = true; }},
        {"--version", "", [](Options& o, std::string_view, std::string&) { return o.version = true; }},
        {"-V", "", [](Options& o, std::string_view, std::string&) { return o.version = true; }},
        {"--batch", "", [](Options& o, std::string_view, std::string&) { return o.batch = true; }},
        {"--csv", "", [](Options& o, std::string_view, std::string&) { return o.csv = true; }},
        {"--jobs", "a number of threads", setJobs},
        {"--dxf", "a value",
         [](Options& o, std::string_view v, std::string& e) { return setOnce(o.drawingFile, "--dxf", v, e); }},
        {"--svg", "a value",
         [](Options& o, std::string_view v, std::string& e) { return setOnce(o.svgFile, "--svg", v, e); }},
        {"--listing", "a value",
         [](Options& o, std::string_view v, std::string& e) { return setOnce(o.listingFile, "--listing", v, e); }},
        {"--report", "a value",
         [](Options& o, std::string_view v, std::string& e) { return setOnce(o.reportFile, "--report", v, e); }},
        {"--unit", "a value",
         [](Options& o, std::string_view v, std::string&) {
             // Not tested here: runListing looks the unit up and names the ones it accepts. A
             // second --unit replaces the first.
             o.unit = v;
             return true;
         }},
        {"--name", "a value",
         [](Options& o, std::string_view v, std::string& e) {
             // Unlike setOnce this takes an empty name, as "--name=" gives.
             if (o.profileName) return fail(e, "--name given twice");
             o.profileName = v;
             return true;
         }},
        {"--fy", "a yield strength in N/mm2", setYieldStrength},
        {"--resistance", "", [](Options& o, std::string_view, std::string&) { return o.resistance = true; }},
        {"--check", "", [](Options& o, std::string_view, std::string&) { return o.designCheck.check = true; }},
        {"--rigid-end-post", "",
         [](Options& o, std::string_view, std::string&) { return o.designCheck.rigidEndPost = true; }},
        {"--member-constants", "", [](Options& o, std::string_view, std::string&) { return o.memberConstants = true; }},
        {"--member", "", [](Options& o, std::string_view, std::string&) { return o.member.member = true; }},
    };

    Options options;
    options.arguments = arguments;
    const auto refused = [&options] {
        options.valid = false;
        return options;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A profile word, such as 1 or B=200. An empty argument is sent here too, since it has no
        // first character to test.
        if (argument.empty() || argument[0] != '-') {
            options.profileWords.push_back(argument);
            continue;
        }
        // Cut at the first "=", so a value may hold more of them: "--dxf=a=b.dxf" gives the name
        // "--dxf" and the value "a=b.dxf". Without "=" the name is the whole argument.
        const std::string_view name = argument.substr(0, argument.find('='));
        const bool memberOption = isMemberOption(name), checkOption = isCheckOption(name);
        const OptionRow* row = nullptr;
        for (const OptionRow& candidate : table)
            if (candidate.name == name) row = &candidate;
        if (row == nullptr && !memberOption && !checkOption) {
            error = "unknown option " + quoted(argument);
            return refused();
        }
        // An empty text marks an option without a value; any other text completes the message
        // "needs ...". In the last case row is not null, since unknown names have been refused
        // above.
        const std::string_view needs = memberOption  ? std::string_view("a value")
                                       : checkOption ? checkOptionValue(name)
                                                     : row->value;
        std::string_view value;
        if (name.size() < argument.size()) {
            if (needs.empty()) {
                error = quoted(name) + " takes no value";
                return refused();
            }
            value = argument.substr(name.size() + 1);
        } else if (!needs.empty()) {
            if (i + 1 == arguments.size()) {
                error = std::string(name) + " needs " + std::string(needs);
                return refused();
            }
            // Taken whatever it looks like, so a negative action can follow its option, as in
            // "--ned -5000". By the same rule "--dxf --svg" names a drawing file "--svg".
            value = arguments[++i];
        }
        if (memberOption) {
            // A member option may use further arguments after its value. readMemberOption sees the
            // rest and reports how many it took, and the loop skips those.
            std::size_t consumed = 0;
            if (!readMemberOption(name, value, arguments.subspan(i + 1), consumed, options.member, error))
                return refused();
            i += consumed;
            continue;
        }
        if (checkOption) {
            if (!readCheckOption(name, value, options.designCheck, error)) return refused();
            continue;
        }
        if (!row->apply(options, value, error)) return refused();
    }
    if (!checkCombinations(options, error)) return refused();
    return options;
}

}  // namespace

// Expects options that parseOptions has accepted; the messages of the repeated tests are therefore
// dropped.
Strength strengthOf(const Options& options) {
    Strength strength(options.yieldStrength);
    strength.memberConstants = options.memberConstants;
    // Depends on --resistance, not on --gamma-m0, which may have been given for --check alone.
    if (options.resistance) strength.resistanceGammaM0 = options.designCheck.gammaM0.value_or(classify::defaultGammaM0);
    std::optional<CheckRequest> check;
    std::string unused;  // the combinations have been checked
    // Without a design check, the yield strength, resistance factor and constants set above still
    // stand.
    if (!checkRequestOf(options.designCheck, options.yieldStrength, check, unused) || !check) return strength;
    CheckRequest& request = *check;
    // The member part is settled before the request is stored in strength below.
    if (!memberInputOf(options.member, request.member, unused)) request.member.reset();
    // A member check turns the member constants on, even without --member-constants.
    strength.memberConstants = strength.memberConstants || request.member.has_value();
    strength.check = request;
    return strength;
}

namespace {

int runCommand(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string error;
    const Options options = parseOptions(arguments, error);
    // A refusal comes before --help: "--help --jobs 2" is refused, because --jobs goes with
    // --batch.
    if (!options.valid) return refuseCommandLine(program, err, error);
    if (options.help) return answerHelp(program, out);
    if (options.version) return answerVersion(program, out);
    const OutputFormat format = options.csv ? OutputFormat::Csv : OutputFormat::Json;
    // Must come before the test for profile words, as a batch has none on its command line.
    if (options.batch) return runBatch(in, out, err, strengthOf(options), options.jobs.value_or(defaultJobs()), format);
    if (options.profileWords.empty()) return refuseCommandLine(program, err);
    if (options.listingFile) return runListing(options, err);
    if (options.drawingFile || options.svgFile || options.reportFile) return runDrawing(options, out, err);
    std::string text;
    // The header waits in text with the row, so a bad profile prints nothing on standard output. A
    // batch, in contrast, writes its header at once.
    if (format == OutputFormat::Csv) appendCsvHeader(text, "", strengthOf(options));
    const int status = calculateInFormat(options.profileWords, text, error, strengthOf(options), format);
    if (status == exitBadInput) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    // A CSV row brings its own line end. The status returned below may still be exitCheckFails,
    // with the result printed.
    if (format == OutputFormat::Json) text += '\n';
    out << text;
    return status;
}

}  // namespace

// runCommand is an argument here, so the whole command has run before finishOutput starts and
// receives its status.
int run(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out, std::ostream& err) {
    return finishOutput(program, runCommand(arguments, in, out, err), out, err, exitNotWritten);
}

}  // namespace lomi::cli::section
