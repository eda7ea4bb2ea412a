/*
 * Owns started coroutines and resumes each one when its wait is over. start() runs a routine to
 * its first wait, and resumeDue() then makes one pass per call over the entries. Stopping only
 * marks an entry finished; compact() destroys the coroutine later, so code that is still executing
 * keeps its frame.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Guard.h"

namespace offroad {

namespace {
// Game time moves in float-sized frame steps; a wait of exactly N frames' worth must not slip a
// frame because of rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

std::string RoutineScheduler::describeRoutine(const Entry& entry) {
    // The shared life handle outlives the component, so it is tested before the raw owner pointer
    // is used.
    return entry.ownerLife->target ? describeCall(*entry.owner, "routine") : "routine";
}

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) {
        if (e->handle) e->handle.destroy();
    }
    entries_.clear();
}

void RoutineScheduler::start(Component& owner, Routine routine, const Clock& clock, Log& log) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    // Each entry has its own allocation, so the reference held by step() stays valid when the
    // routine starts others and the vector grows.
    entries_.push_back(std::make_unique<Entry>(Entry{handle, &owner, owner.lifeHandle()}));
    // A routine runs up to its first wait as soon as it is started.
    Entry* entry = entries_.back().get();
    if (!step(*entry, clock, log)) entry->finished = true;
}

bool RoutineScheduler::step(Entry& entry, const Clock& clock, Log& log) {
    // A routine can start another while it runs; saving the outer entry restores it once the
    // nested step returns.
    Entry* outer = running_;
    running_ = &entry;
    entry.handle.resume();
    running_ = outer;
    auto& promise = entry.handle.promise();
    if (promise.error) {
        // Rethrowing inside guard() sends a stored coroutine exception through the same logging as
        // any other failed callback.
        guard(
            log, [&] { return describeRoutine(entry); },
            [&] { std::rethrow_exception(promise.error); });
        return false;
    }
    // The finished test catches a routine whose owner was stopped while it was executing.
    if (entry.handle.done() || entry.finished) return false;
    // Waits count from the moment of suspension: waitSeconds(2) reached at time 10 wakes at 12.
    // All three marks are set, and due() reads the one that fits the wait.
    entry.wakeScaled = clock.preciseTime() + promise.seconds;
    entry.wakeReal = clock.preciseUnscaledTime() + promise.seconds;
    entry.wakeFrame = clock.frameCount() + 1;
    return true;
}

bool RoutineScheduler::due(const Entry& entry, const Clock& clock) const {
    const auto& promise = entry.handle.promise();
    switch (promise.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame:
            return clock.frameCount() >= entry.wakeFrame;
        case Routine::WaitKind::ScaledSeconds:
            return clock.preciseTime() + kTimeSlack >= entry.wakeScaled;
        case Routine::WaitKind::RealSeconds:
            return clock.preciseUnscaledTime() + kTimeSlack >= entry.wakeReal;
        case Routine::WaitKind::Until:
            return !promise.condition || promise.condition();
    }
    return true;
}

void RoutineScheduler::resumeDue(const Clock& clock, Log& log) {
    // Routines started while resuming wait for the next frame's pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.finished) continue;
        if (!e.ownerLife->target) {
            e.finished = true;
            continue;
        }
        bool isDue = false;
        if (!guard(
                log, [&] { return describeRoutine(e) + " condition"; },
                [&] { isDue = due(e, clock); })) {
            e.finished = true;
            continue;
        }
        if (isDue && !step(e, clock, log)) e.finished = true;
    }
    compact();
}

void RoutineScheduler::stopOwnedBy(const Component& owner) {
    for (auto& e : entries_) {
        if (e->owner == &owner) e->finished = true;
    }
    if (!running_) compact();
}

void RoutineScheduler::stopOwnedBy(const GameObject& object) {
    for (auto& e : entries_) {
        // The life check comes first because gameObject() must not be called on a component that
        // is gone.
        if (!e->finished && e->ownerLife->target && &e->owner->gameObject() == &object)
            e->finished = true;
    }
    if (!running_) compact();
}

std::size_t RoutineScheduler::running() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return !e->finished; }));
}

void RoutineScheduler::compact() {
    // A routine that is executing cannot be freed under its own feet; it goes on the next pass.
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
        if (!e->finished || e.get() == running_) return false;
        e->handle.destroy();
        return true;
    });
}

}  // namespace offroad
