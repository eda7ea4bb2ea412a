#include "app/HeadlessGame.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"

namespace offroad {

HeadlessGame::HeadlessGame(std::ostream& eventLog) : runtime_(std::make_unique<Runtime>()) {
    printer_ = std::make_unique<EventLogPrinter>(eventLog, runtime_->clock());
    runtime_->log().addSink(printer_.get());
    runtime_->log().addSink(&errors_);
}

HeadlessGame::~HeadlessGame() {
    runtime_.reset();
    // The store reported into the runtime's log, which is gone now. Closing a store writes
    // nothing and logs nothing, so all that is left is to forget the log.
    if (store_) store_->setEventLog(nullptr);
}

void HeadlessGame::usePreferences(std::unique_ptr<PreferencesStore> store) {
    store_ = std::move(store);
    store_->setEventLog(&runtime_->log());
    runtime_->setPrefs(*store_);
}

}  // namespace offroad
