#pragma once

namespace offroad {

// The runtime's clocks. Scaled time drives gameplay and physics; unscaled time is real time
// since start and ignores the time scale, so a paused game still animates its menus.
class Clock {
  public:
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    static constexpr float kMinFixedStep = 0.0001f;

    // Starts a frame that took `realFrameTime` seconds of real time.
    void beginFrame(float realFrameTime);

    // Inside a physics step the frame time is the fixed step, as step callbacks expect.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double preciseTime() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double preciseUnscaledTime() const { return unscaledTime_; }
    long frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);

    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step);

    // Fixed steps follow scaled time through an accumulator: returns how many steps this frame
    // owes, at most `maxSteps` so a slow frame cannot spiral.
    int takeFixedSteps(int maxSteps);
    void beginFixedStep();
    void endFixedStep();

  private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace offroad
