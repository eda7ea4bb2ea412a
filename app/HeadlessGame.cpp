#include "app/HeadlessGame.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"

namespace offroad {

HeadlessGame::HeadlessGame(std::ostream& eventLog) : eventLog_(eventLog) {
    startRuntime();
}

HeadlessGame::~HeadlessGame() {
    stopRuntime();
}

void HeadlessGame::usePreferences(std::unique_ptr<PreferencesStore> store) {
    store_ = std::move(store);
    attachStore();
}

Runtime& HeadlessGame::relaunch() {
    stopRuntime();
    startRuntime();
    if (store_) attachStore();
    return *runtime_;
}

long HeadlessGame::framesPlayed() const {
    return earlierFrames_ + runtime_->clock().frameCount();
}

double HeadlessGame::gameTimePlayed() const {
    return earlierGameTime_ + runtime_->clock().preciseTime();
}

void HeadlessGame::startRuntime() {
    runtime_ = std::make_unique<Runtime>();
    // The printer stamps lines with the runtime's own clock, so a new start counts from zero.
    printer_ = std::make_unique<EventLogPrinter>(eventLog_, runtime_->clock());
    runtime_->log().addSink(printer_.get());
    runtime_->log().addSink(&errors_);
}

void HeadlessGame::stopRuntime() {
    earlierFrames_ += runtime_->clock().frameCount();
    earlierGameTime_ += runtime_->clock().preciseTime();
    runtime_.reset();
    // The store reported into the runtime's log, which is gone now: it must forget that log
    // before it writes again, or it closes (closing writes and logs nothing).
    if (store_) store_->setEventLog(nullptr);
}

void HeadlessGame::attachStore() {
    store_->setEventLog(&runtime_->log());
    runtime_->setPrefs(*store_);
}

}  // namespace offroad
