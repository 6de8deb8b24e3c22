// Holds the loop at 60 frames a second on the millisecond clock: frames of
// 16, 17, 17 ms, a polling wait that keeps processing window messages.
#pragma once

#include <cstdint>

class CFpsTimer {
public:
    // infoFont: what fDrawInfo writes with (the game's is its small font).
    CFpsTimer(bool skipEnabled, bool statsEnabled, int infoFont = -1);
    virtual ~CFpsTimer() = default;

    virtual void fWaitSkipping();
    virtual void fWaitFixed();
    virtual void fRestart();
    virtual void fWaitNextFrame();
    virtual void fDrawInfo();
    virtual bool fIsSkipFrame();

    double fGetFps() const { return fps; }
    int32_t fGetSkipCount() const { return skipCount; }
    uint64_t fGetFrameCount() const { return frameCount; }

private:
    // 16 ms when frameCount is divisible by 3, else 17.
    int32_t fNominalLength() const;
    // Polls until elapsed >= length or the window closes; answers the elapsed time.
    int32_t fPoll(int32_t length);

    uint64_t frameCount = 0;
    bool skipEnabled;
    bool statsEnabled;
    int32_t frameStart = 0;
    int32_t frameWait = 0;
    int32_t lateness = 0;
    bool skipping = false;
    int32_t fpsFrameMark = 0;
    int32_t fpsTimeMark = 0;
    double fps = 60.0;
    int32_t skipCount = 0;
    int infoFont;
};
