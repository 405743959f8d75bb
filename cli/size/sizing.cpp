#include "cli/size/sizing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "classify/resistance.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/geometry.h"

namespace lomi::cli::size {

using namespace lomi::section;
using D = Dimension;

// ---------------------------------------------------------------------------
// Axis

Axis Axis::list(Dimension dimension, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    Axis axis;
    axis.dimension_ = dimension;
    axis.values_ = std::move(values);
    return axis;
}

Axis Axis::range(Dimension dimension, double lo, double step, std::uint64_t count, int decimals) {
    Axis axis;
    axis.dimension_ = dimension;
    axis.lo_ = lo;
    axis.step_ = step;
    axis.count_ = count;
    const double scale = std::pow(10.0, decimals);  // exact for 0 to 9
    const double largestUnits = (lo + static_cast<double>(count) * step) * scale;
    if (decimals >= 0 && decimals <= 9 && largestUnits < 0x1p53) {
        axis.scale_ = scale;
        axis.loUnits_ = std::llround(lo * scale);
        axis.stepUnits_ = std::llround(step * scale);
    }
    return axis;
}

double Axis::operator[](std::uint64_t i) const {
    if (!values_.empty()) return values_[i];
    // Whole units below 2^53 and an exact power of ten: the division rounds
    // once, to the double a typed decimal reads as.
    if (scale_ != 0) return static_cast<double>(loUnits_ + static_cast<std::int64_t>(i) * stepUnits_) / scale_;
    return lo_ + static_cast<double>(i) * step_;
}

bool Problem::asks(StrengthKind kind) const {
    return std::any_of(strength.begin(), strength.end(), [&](const StrengthRequirement& s) { return s.kind == kind; });
}

std::uint64_t Problem::candidates() const {
    std::uint64_t count = 1;
    for (const Axis& axis : axes) count *= axis.size();
    return count;
}

// ---------------------------------------------------------------------------
// Ranking

namespace {

constexpr std::array<D, 7> rankingDimensions{D::B, D::F, D::C, D::S, D::H, D::T, D::Z};

float property(const ComputedProfile& profile, Property p) { return profile.record.properties[p]; }

}  // namespace

bool ranksBefore(const ComputedProfile& a, const ComputedProfile& b) {
    for (Property p : {Property::p, Property::Sl, Property::H})
        if (property(a, p) != property(b, p)) return property(a, p) < property(b, p);
    for (D d : rankingDimensions)
        if (a.dimensions.get(d) != b.dimensions.get(d)) return a.dimensions.get(d) < b.dimensions.get(d);
    return false;
}

namespace {

// The best value reached so far: the larger (or smaller) of the two, a value
// not yet reached (NaN) giving way to any other.
void improve(float& best, float value, bool larger) {
    if (!std::isnan(value) && (std::isnan(best) || (larger ? value > best : value < best))) best = value;
}

// An outcome with nothing reached yet.
Outcome emptyOutcome(const Problem& problem) {
    Outcome outcome;
    outcome.bestReached.assign(problem.requirements.size(), std::numeric_limits<float>::quiet_NaN());
    outcome.bestStrength.assign(problem.strength.size(), std::numeric_limits<float>::quiet_NaN());
    return outcome;
}

// The lowest section class reached so far (0: none yet).
void improveClass(classify::Class& best, classify::Class value) {
    if (value != 0 && (best == 0 || value < best)) best = value;
}

// ---------------------------------------------------------------------------
// The lower bound of the weight that makes pruning safe.
//
// The section analysis sums the areas of the outline's plates and welds and
// stores p = single(0.077 * area). The plates are rectangles of the entered
// and derived dimensions rounded to single precision (P2: B x F and T x H;
// P3: B x F, T x H, C x S; P4: B x F, T x H, L x H, C x S, with C = B and
// S = F for type 5, C = B and L = T for type 7, L = T for type 8), and a
// weld adds an area of at least 0. So the area is at least the sum of the
// plate areas below, which grows with every entered dimension.
//
// The analysis computes each side as a difference of corner coordinates of
// at most a few times 10^6 mm, each a few roundings away from the exact
// value: a side is off by less than 10^-8 mm, and a side that is not 0 is
// at least 0.001 mm (the smallest length), so a plate's area is off by less
// than 2 * 10^-5 of itself. The bound takes 10^-4 off, and rounding to
// single precision keeps the order: the stored p is never below the bound.
double plateArea(ProfileType type, const std::array<double, maxDimensionCount>& x) {
    auto get = [&](D d) { return static_cast<double>(static_cast<float>(x[static_cast<std::size_t>(d)])); };
    const double B = get(D::B), F = get(D::F), C = get(D::C), S = get(D::S), H = get(D::H), T = get(D::T);
    switch (type) {
        case 2: return B * F + T * H;
        case 4: return B * F + C * S + T * H;
        case 5: return 2 * B * F + T * H;
        case 7: return B * F + B * S + 2 * T * H;
        case 8: return B * F + C * S + 2 * T * H;
        default: return 0;
    }
}

float weightBound(ProfileType type, const std::array<double, maxDimensionCount>& x) {
    return static_cast<float>(weightPerArea * plateArea(type, x) * (1 - 1e-4));
}

}  // namespace

float plasticModulusBound(ProfileType type, const DimensionSet& dimensions) {
    if (type != 4 && type != 5) return std::numeric_limits<float>::infinity();
    auto get = [&](D d) { return static_cast<double>(static_cast<float>(dimensions.get(d))); };
    const double B = get(D::B), F = get(D::F), C = get(D::C), S = get(D::S), H = get(D::H), T = get(D::T);
    const double a = get(D::Throat);
    const double plates = B * F * (H + F) / 2 + C * S * (H + S) / 2 + T * H * H / 4;
    const double welds = 4 * a * a * (H + F + S);
    return static_cast<float>((plates + welds) * (1 + 1e-3));
}

namespace {

// ---------------------------------------------------------------------------
// The upper bounds of the resistances that make pruning on strength safe.
//
// The classes change with every plate size, and the resistances with them,
// so they do not grow steadily along an axis: a candidate is ruled out on its
// own, from the computed record, before it is classified. No class beats
// these bounds. NcRd = Aeff fy/gamma_M0 with Aeff = A below class 4 and,
// in class 4, the gross section less strips: Aeff <= A, but Aeff is summed
// from the outline in double precision while A is the stored single-
// precision area (off by less than 10^-7 of itself), so the bound allows
// 10^-6 of A. McRd = W fy/gamma_M0 with W = Wpl (classes 1 and 2), Wel
// (class 3) or min(Weff, Wel) (class 4): never above max(Wpl, Wel), which is
// Wpl (the plastic modulus is at least the elastic one; the max only keeps a
// rounding of the two from mattering). The moment bound takes the very
// product the resistance takes, so it holds to the bit, and rounding to
// single precision, in which the requirement is compared, keeps the order.
// VplRd comes from the dimensions alone and is not bounded.
bool belowStrengthBound(const Problem& problem, const ProfileRecord& record) {
    const SectionProperties& p = record.properties;
    const double fyOverGamma = *problem.fy / problem.gammaM0;
    for (const StrengthRequirement& s : problem.strength) {
        double bound = std::numeric_limits<double>::infinity();
        switch (s.kind) {
            case StrengthKind::N: bound = p[Property::A] * fyOverGamma * (1 + 1e-6); break;
            case StrengthKind::Mu: bound = std::max(p[Property::Wplx], p[Property::Wu]) * fyOverGamma; break;
            case StrengthKind::Mv: bound = std::max(p[Property::Wply], p[Property::Wv]) * fyOverGamma; break;
            case StrengthKind::V: break;
        }
        if (static_cast<float>(bound) < s.action) return true;
    }
    return false;
}

// The bounds of the design check's resistances, from the computed record,
// before anything is classified: NRd = A fy / gamma_M0 in tension and
// Aeff fy / gamma_M0 (Aeff <= A, as above) in compression; MRd = W fy /
// gamma_M0 with W = Wpl, Wel,min or min(Weff, Wel,min) by the class of the
// sign acting, never above max(Wpl, Wel,min), the same product the row
// takes. An action above its bound fails that row, whatever the class.
bool belowCheckBound(const classify::Actions& actions, const classify::Steel& steel, const ProfileRecord& record) {
    const SectionProperties& p = record.properties;
    const double fyOverGamma = steel.fy / steel.factors.gammaM0;
    const double axial = p[Property::A] * fyOverGamma * (actions.NEd > 0 ? 1 + 1e-6 : 1);
    const double aboutU = std::max(p[Property::Wplx], p[Property::Wu]) * fyOverGamma;
    const double aboutV = std::max(p[Property::Wply], p[Property::Wv]) * fyOverGamma;
    return axial < std::fabs(actions.NEd) || aboutU < std::fabs(actions.MuEd) || aboutV < std::fabs(actions.MvEd);
}

// The row "weld_throat" of the design check, from the dimensions alone: it
// stands where the geometry has a flange-to-web weld, and fails when the
// throat (single precision, as the check reads it) is under the minimum.
bool weldTooThin(const DimensionSet& dimensions) {
    if (!(static_cast<float>(dimensions.get(D::Throat)) < classify::minimumThroat)) return false;
    const ProfileGeometry geometry = profileGeometry(dimensions, GeometryPrecision::Single);
    for (std::size_t w = 0; w < geometry.weldCount; ++w)
        if (geometry.welds[w].exists) return true;
    return false;
}

// The lower of two utilisations, NaN (none yet) giving way.
void improveUtilisation(double& best, double value) {
    if (std::isnan(best) || value < best) best = value;
}

double resistanceOf(const classify::Resistance& r, StrengthKind kind) {
    switch (kind) {
        case StrengthKind::N: return r.N.NcRd;
        case StrengthKind::Mu: return r.Mu.McRd;
        case StrengthKind::Mv: return r.Mv.McRd;
        case StrengthKind::V: return r.V.VplRd;
    }
    return 0;
}

// What the threads share: the next unit of work, and the weight the kept
// candidates have already beaten.
struct Shared {
    std::atomic<std::uint64_t> nextUnit{0};
    std::atomic<std::uint64_t> unitsDone{0};
    // The lowest p of the keep-th best candidate of any thread. Every thread
    // keeps the best of what it computed, so the keep-th best of all is at
    // least as light: a candidate heavier than this is never among them.
    std::atomic<float> heaviestKept{std::numeric_limits<float>::infinity()};
};

// Each worker on cache lines of its own: its counters change with every
// candidate.
class alignas(128) Worker {
public:
    Worker(const Problem& problem, Shared& shared, bool prune, std::size_t unitLevels)
        : problem_(problem), shared_(shared), prune_(prune), unitLevels_(unitLevels), outcome_(emptyOutcome(problem)) {
        const std::size_t levels = problem.axes.size();
        below_.assign(levels + 1, 1);
        for (std::size_t level = levels; level-- > 0;) below_[level] = below_[level + 1] * problem.axes[level].size();
        for (const Axis& axis : problem.axes) current_[static_cast<std::size_t>(axis.dimension())] = axis[0];
        for (const Requirement& r : problem.requirements)
            if (r.atLeast && r.property == static_cast<std::size_t>(Property::Wplx))
                leastWplx_ = std::max(leastWplx_, r.bound);
    }

    void run(std::uint64_t units) {
        for (std::uint64_t unit; (unit = shared_.nextUnit.fetch_add(1)) < units; shared_.unitsDone.fetch_add(1))
            runUnit(unit);
    }

    Outcome& outcome() {
        outcome_.best = std::move(kept_);
        return outcome_;
    }

private:
    // A unit fixes the values of the first unitLevels_ axes.
    void runUnit(std::uint64_t unit) {
        std::array<std::uint64_t, maxDimensionCount> index{};
        for (std::size_t level = unitLevels_; level-- > 0;) {
            index[level] = unit % problem_.axes[level].size();
            unit /= problem_.axes[level].size();
        }
        working_ = makeDimensionSet(familyOf(problem_.type));
        for (std::size_t level = 0; level < unitLevels_; ++level) {
            const Axis& axis = problem_.axes[level];
            current_[static_cast<std::size_t>(axis.dimension())] = axis[index[level]];
        }
        // The prefix checked as the editor checks it: a refused value refuses
        // every candidate of the unit.
        bool passed = true;
        for (std::size_t level = 0; level < unitLevels_ && passed; ++level) {
            const D d = problem_.axes[level].dimension();
            passed = checkEnteredValue(problem_.type, d, current_[static_cast<std::size_t>(d)], working_, nullptr);
        }
        if (!passed)
            outcome_.refused += below_[unitLevels_];
        else if (prune_ && cannotBeKept())
            outcome_.tooHeavy += below_[unitLevels_];
        else
            descend(unitLevels_);
        for (std::size_t level = 0; level < unitLevels_; ++level) {
            const Axis& axis = problem_.axes[level];
            current_[static_cast<std::size_t>(axis.dimension())] = axis[0];
        }
    }

    // Whether every candidate with the values of current_ (the levels not
    // yet fixed at their smallest) is heavier than the ones already kept.
    bool cannotBeKept() const {
        return weightBound(problem_.type, current_) > shared_.heaviestKept.load(std::memory_order_relaxed);
    }

    // The candidates below `level`, each checked and computed, but for the
    // heavy end of each axis, skipped whole.
    void descend(std::size_t level) {
        if (level == problem_.axes.size()) {
            leaf();
            return;
        }
        const Axis& axis = problem_.axes[level];
        const D d = axis.dimension();
        double& slot = current_[static_cast<std::size_t>(d)];
        for (std::uint64_t i = 0; i < axis.size(); ++i) {
            slot = axis[i];
            // The axis ascends and the bound grows with it: once this value
            // cannot be kept, no later one can, whatever the checks say.
            if (prune_ && cannotBeKept()) {
                outcome_.tooHeavy += (axis.size() - i) * below_[level + 1];
                break;
            }
            if (!checkEnteredValue(problem_.type, d, slot, working_, nullptr)) {
                outcome_.refused += below_[level + 1];
                continue;
            }
            descend(level + 1);
        }
        slot = axis[0];
    }

    void leaf() {
        ComputedProfile candidate;
        candidate.type = problem_.type;
        candidate.dimensions = working_;
        if (!completeChecked(problem_.type, problem_.leg, problem_.throat, candidate.dimensions, nullptr)) {
            ++outcome_.refused;
            return;
        }
        // Too weak by its plates and welds alone: not computed (sizing.h says why).
        if (prune_ && plasticModulusBound(problem_.type, candidate.dimensions) < leastWplx_) {
            ++outcome_.tooWeak;
            return;
        }
        if (!computeChecked(problem_.type, candidate.dimensions, candidate.record, nullptr)) {
            ++outcome_.refused;
            return;
        }
        bool met = true;
        classify::Classification classes;
        classify::Resistance resistance;
        if (problem_.check) {
            if (!checkCandidate(candidate, classes, met)) return;
        } else {
            if (prune_ && !problem_.strength.empty() && belowStrengthBound(problem_, candidate.record)) {
                ++outcome_.tooWeak;
                return;
            }
            if (problem_.fy) {
                classes = classify::classify(problem_.type, candidate.dimensions, candidate.record, *problem_.fy);
                if (!classes.classified()) {
                    ++outcome_.notClassified;
                    return;
                }
            }
            if (!problem_.strength.empty()) {
                resistance = classify::resistance(classes, problem_.type, candidate.dimensions, candidate.record,
                                                  *problem_.fy, problem_.gammaM0);
                if (problem_.asks(StrengthKind::V) && resistance.V.shearBucklingCheck) {
                    ++outcome_.shearBuckling;
                    return;
                }
            }
            ++outcome_.computed;
        }
        for (std::size_t r = 0; r < problem_.requirements.size(); ++r) {
            const Requirement& requirement = problem_.requirements[r];
            const float value = candidate.record.properties.values[requirement.property];
            improve(outcome_.bestReached[r], value, requirement.atLeast);
            met = met && (requirement.atLeast ? value >= requirement.bound : value <= requirement.bound);
        }
        for (const ClassLimit& limit : problem_.classLimits) {
            const classify::Class section = classes.of(limit.action).section();
            improveClass(outcome_.bestClass[static_cast<std::size_t>(limit.action)], section);
            met = met && section <= limit.most;
        }
        for (std::size_t r = 0; r < problem_.strength.size(); ++r) {
            const StrengthRequirement& requirement = problem_.strength[r];
            const float value = static_cast<float>(resistanceOf(resistance, requirement.kind));
            improve(outcome_.bestStrength[r], value, true);
            met = met && value >= requirement.action;
        }
        if (!met) return;
        ++outcome_.met;
        keep(candidate);
    }

    // The design check of a computed candidate, the classification of --fy
    // before it when --class asks for one; false when it is not checked
    // (counted), otherwise `met` says whether every row passes.
    bool checkCandidate(const ComputedProfile& candidate, classify::Classification& classes, bool& met) {
        const CheckRequest& check = *problem_.check;
        // The welds first: too thin a throat fails the check whatever the rest.
        if (prune_ && weldTooThin(candidate.dimensions)) {
            ++outcome_.thinWelds;
            return false;
        }
        member::ProfileCheckRequest request = profileCheckRequestOf(check);
        request.memberOnlyIfSectionPasses = true;
        const classify::SteelChoice steel = member::steelOf(request.steel, candidate.dimensions);
        if (!steel.chosen) {
            ++outcome_.outsideGrade;
            return false;
        }
        if (prune_ && belowCheckBound(check.actions, steel.steel, candidate.record)) {
            ++outcome_.tooWeak;
            return false;
        }
        if (problem_.fy) {
            classes = classify::classify(problem_.type, candidate.dimensions, candidate.record, *problem_.fy);
            if (!classes.classified()) {
                ++outcome_.notClassified;
                return false;
            }
        }
        const member::ProfileCheck whole = member::checkProfile(problem_.type, candidate.dimensions, candidate.record,
                                                                request, criticalMomentAnalysisOf(check));
        const classify::DesignCheck& result = whole.check;
        // A member the checks do not cover is not checked, as a section the
        // rules do not classify; its member was asked only of a passing section.
        if (!result.checked() || (check.member && result.passes && !whole.memberChecked)) {
            ++outcome_.notClassified;
            return false;
        }
        ++outcome_.computed;
        const classify::CheckRow* governing = result.governingRow();
        improveUtilisation(outcome_.bestUtilisation, governing ? governing->utilisation : 0);
        met = result.passes;
        return true;
    }

    // kept_ is a heap with the worst kept candidate on top.
    void keep(const ComputedProfile& candidate) {
        if (kept_.size() == problem_.keep) {
            if (!ranksBefore(candidate, kept_.front())) return;
            std::pop_heap(kept_.begin(), kept_.end(), ranksBefore);
            kept_.back() = candidate;
        } else {
            kept_.push_back(candidate);
        }
        std::push_heap(kept_.begin(), kept_.end(), ranksBefore);
        if (kept_.size() < problem_.keep) return;
        const float heaviest = property(kept_.front(), Property::p);
        float shared = shared_.heaviestKept.load(std::memory_order_relaxed);
        while (heaviest < shared && !shared_.heaviestKept.compare_exchange_weak(shared, heaviest)) {}
    }

    const Problem& problem_;
    Shared& shared_;
    const bool prune_;
    const std::size_t unitLevels_;
    std::vector<std::uint64_t> below_;                 // candidates below each level
    std::array<double, maxDimensionCount> current_{};  // by Dimension: fixed values, the rest at their smallest
    DimensionSet working_;                             // the values entered so far, as the editor holds them
    std::vector<ComputedProfile> kept_;
    Outcome outcome_;
    float leastWplx_ = -std::numeric_limits<float>::infinity();  // the largest --min Wplx
};

void merge(Outcome& into, Outcome& from, const Problem& problem) {
    into.refused += from.refused;
    into.notClassified += from.notClassified;
    into.computed += from.computed;
    into.met += from.met;
    into.tooHeavy += from.tooHeavy;
    into.tooWeak += from.tooWeak;
    into.shearBuckling += from.shearBuckling;
    into.outsideGrade += from.outsideGrade;
    into.thinWelds += from.thinWelds;
    if (!std::isnan(from.bestUtilisation)) improveUtilisation(into.bestUtilisation, from.bestUtilisation);
    into.best.insert(into.best.end(), from.best.begin(), from.best.end());
    for (std::size_t r = 0; r < problem.requirements.size(); ++r)
        improve(into.bestReached[r], from.bestReached[r], problem.requirements[r].atLeast);
    for (std::size_t a = 0; a < into.bestClass.size(); ++a) improveClass(into.bestClass[a], from.bestClass[a]);
    for (std::size_t r = 0; r < problem.strength.size(); ++r) improve(into.bestStrength[r], from.bestStrength[r], true);
}

}  // namespace

Outcome search(const Problem& problem, const Settings& settings) {
    Outcome outcome = emptyOutcome(problem);
    outcome.candidates = problem.candidates();
    if (!showsPlasticModuli(problem.type) || problem.axes.empty() || outcome.candidates == 0) return outcome;

    // Units of work: enough leading axes that every thread finds work and
    // the lighter part of the grid (the smaller leading values) comes first.
    const unsigned jobs = std::max(1u, settings.jobs);
    std::size_t unitLevels = 0;
    std::uint64_t units = 1;
    while (unitLevels < problem.axes.size() && units < 64ull * jobs) units *= problem.axes[unitLevels++].size();

    Shared shared;
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned j = 0; j < jobs; ++j)
        workers.push_back(std::make_unique<Worker>(problem, shared, settings.prune, unitLevels));
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = jobs;
    const auto start = std::chrono::steady_clock::now();
    if (jobs == 1 && !settings.progress) {
        workers.front()->run(units);
    } else {
        std::vector<std::jthread> threads;
        for (const std::unique_ptr<Worker>& worker : workers)
            threads.emplace_back([&] {
                worker->run(units);
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        if (settings.progress) {
            std::unique_lock lock(mutex);
            while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                settings.progress(static_cast<double>(shared.unitsDone.load()) / static_cast<double>(units), seconds);
            }
        }
    }
    for (const std::unique_ptr<Worker>& worker : workers) merge(outcome, worker->outcome(), problem);
    std::sort(outcome.best.begin(), outcome.best.end(), ranksBefore);
    // A candidate ruled out by a strength bound was not classified, so its
    // values are missing from the best reached, which are reported when
    // nothing met the requirements. Then nothing was kept and the weight
    // bound pruned nothing: the search without pruning gives every figure
    // of an exhaustive search.
    if (outcome.best.empty() && (outcome.tooWeak != 0 || outcome.thinWelds != 0)) {
        Settings exhaustive = settings;
        exhaustive.prune = false;
        return search(problem, exhaustive);
    }
    if (outcome.best.size() > problem.keep) outcome.best.resize(problem.keep);
    return outcome;
}

}  // namespace lomi::cli::size
