/*
 * Hosts the mediation front and drives the consent SDK's form loop. awake builds the front only in
 * the copy that wins the instance claim, so a null mediation_ marks a losing copy, in which start
 * and onApplicationPause do nothing. start launches the ad back-end and then the consent request,
 * whose callbacks chain update, form load and form show. Delayed calls run as routines on this
 * component, in game or real time.
 */
#include "game/services/OrvaneManager.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/services/OrvaneMediation.h"
#include "game/services/PersistentInstance.h"

namespace offroad {

OFFROAD_REGISTER(OrvaneManager, Component) {
    t.field("debugGeography", &OrvaneManager::debugGeography);
    t.field("testDeviceHashedId", &OrvaneManager::testDeviceHashedId);
}

namespace {
constexpr int kConsentRequired = static_cast<int>(ConsentSdk::ConsentStatus::Required);
}  // namespace

OrvaneManager* OrvaneManager::_instance = nullptr;

void OrvaneManager::awake() {
    if (!claimInstance(_instance, *this)) return;
    mediation_ = std::make_unique<OrvaneMediation>(*this);
    mediation_->PrepareUnits();
}

void OrvaneManager::onDestroy() {
    if (_instance != this) return;
    // The front holds a reference to this host, so it is destroyed while the host is whole and
    // still registered as the instance.
    mediation_.reset();
    releaseInstance(_instance, *this);
}

// The consent flow runs after the ad back-end has been asked to start, not before it.
void OrvaneManager::start() {
    if (!mediation_) return;
    runtime().log().info("Start() OrvaneManager.Start");
    mediation_->StartBackEnd();
    requestConsentUpdate();
}

void OrvaneManager::onApplicationPause(bool paused) {
    if (mediation_) mediation_->_OnApplicationPause(paused);
}

void OrvaneManager::DelayInvoke(float delay, std::function<void()> _callback) {
    startRoutine(invokeAfter(delay, false, std::move(_callback)));
}

void OrvaneManager::afterRealSeconds(double delay, std::function<void()> call) {
    startRoutine(invokeAfter(delay, true, std::move(call)));
}

// `call` is taken by value so that the routine's own frame keeps it through the wait; a reference
// would dangle once DelayInvoke returns.
Routine OrvaneManager::invokeAfter(double seconds, bool realTime, std::function<void()> call) {
    co_await (realTime ? waitRealSeconds(seconds) : waitSeconds(seconds));
    call();
}

// Every error of the consent SDK ends the flow for this launch; the game and the ads go on.
void OrvaneManager::consentError(const std::string& step, const std::string& error) {
    runtime().log().error("consent " + step + ": " + error);
}

void OrvaneManager::requestConsentUpdate() {
    ConsentSdk& sdk = runtime().service<ConsentSdk>();
    ConsentSdk::RequestParameters parameters;
    parameters.debugGeography = debugGeography;
    if (!testDeviceHashedId.empty()) parameters.testDeviceHashedIds = {testDeviceHashedId};
    // The SDK may answer after this component is gone; the captured Ref then tests false and the
    // callback leaves before touching a member.
    Ref<Component> self(this);
    sdk.requestConsentInfoUpdate(parameters, [this, self, &sdk](std::optional<std::string> error) {
        if (!self) return;
        if (error) return consentError("update", *error);
        if (sdk.isConsentFormAvailable()) loadForm();
    });
}

// The form keeps coming back for as long as the SDK still reports consent as required.
void OrvaneManager::loadForm() {
    ConsentSdk& sdk = runtime().service<ConsentSdk>();
    Ref<Component> self(this);
    sdk.loadConsentForm([this, self, &sdk](std::shared_ptr<ConsentSdk::ConsentForm> form,
                                           std::optional<std::string> error) {
        if (!self) return;
        if (error) return consentError("form load", *error);
        _consentForm = form;
        // This test ends the loop: after each form that closes without error, loadForm runs again
        // and stops here once the status is no longer Required.
        if (static_cast<int>(sdk.consentStatus()) != kConsentRequired) return;
        form->show([this, self](std::optional<std::string> error) {
            if (!self) return;
            if (error) return consentError("form show", *error);
            loadForm();
        });
    });
}

}  // namespace offroad
