/*
 * Simulates a consent service as a sequence: an information update, then loading a form, then
 * showing it. Each step decides when it is called whether it will fail, and queues its answer in
 * due_. Until an update has succeeded, the status is Unknown and form loads fail.
 */
#include "engine/sdk/ConsentSdk.h"

#include <fmt/format.h>

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"

namespace offroad {

// Forms hold a weak reference to self_, which ends with this object, so a form that lives longer
// can tell that the SDK is gone.
ConsentSdk::ConsentSdk(Runtime& runtime)
    : runtime_(runtime), due_(runtime), self_(std::make_shared<ConsentSdk*>(this)) {}

void ConsentSdk::record(const std::string& call) {
    calls_.push_back(call);
    runtime_.log().event("sdk", "consent sdk: " + call);
}

void ConsentSdk::requestConsentInfoUpdate(const RequestParameters& parameters, Done done) {
    record(fmt::format("update consent information (debug geography {}, {} test devices)",
                       parameters.debugGeography, parameters.testDeviceHashedIds.size()));
    const bool fails = settings.failUpdate;
    due_.after(settings.latencySeconds, [this, fails, done = std::move(done)] {
        if (fails) {
            done("Consent information update failed: network error");
            return;
        }
        updated_ = true;
        done(std::nullopt);
    });
}

bool ConsentSdk::isConsentFormAvailable() const {
    return updated_ && settings.formAvailable;
}

ConsentSdk::ConsentStatus ConsentSdk::consentStatus() const {
    if (!updated_) return ConsentStatus::Unknown;
    if (!settings.consentRequired) return ConsentStatus::NotRequired;
    return runtime_.prefs().getInt(kStoredKey) == 1 ? ConsentStatus::Obtained
                                                    : ConsentStatus::Required;
}

void ConsentSdk::loadConsentForm(FormLoaded done) {
    record("load consent form");
    const bool fails = settings.failFormLoad || !isConsentFormAvailable();
    due_.after(settings.latencySeconds, [this, fails, done = std::move(done)] {
        if (fails) {
            done(nullptr, "Consent form failed to load");
            return;
        }
        auto form = std::make_shared<ConsentForm>();
        form->sdk_ = self_;
        done(form, std::nullopt);
    });
}

void ConsentSdk::ConsentForm::show(Done dismissed) {
    auto sdk = sdk_.lock();
    // With the SDK gone there is no queue to answer through, so dismissed is not called.
    if (!sdk) return;
    (*sdk)->showForm(std::move(dismissed));
}

void ConsentSdk::showForm(Done dismissed) {
    // Counted before the failure check, so a showing that fails also counts towards
    // answeredAtShowing.
    ++formsShown_;
    record(fmt::format("show consent form ({})", formsShown_));
    if (settings.failFormShow) {
        due_.after(settings.latencySeconds, [dismissed = std::move(dismissed)] {
            dismissed("Consent form failed to show");
        });
        return;
    }
    // With answeredAtShowing at 2, the first showing closes unanswered and the status stays
    // Required; the second stores 1 and the status becomes Obtained.
    const bool answers =
        settings.answeredAtShowing > 0 && formsShown_ >= settings.answeredAtShowing;
    due_.after(settings.formSeconds, [this, answers, dismissed = std::move(dismissed)] {
        // Stored before dismissed runs, so the callback already sees the new consentStatus.
        if (answers) runtime_.prefs().setInt(kStoredKey, 1);
        record(answers ? "consent form answered" : "consent form closed without an answer");
        dismissed(std::nullopt);
    });
}

}  // namespace offroad
