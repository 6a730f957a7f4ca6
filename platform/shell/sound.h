// Sounds. PlaySound and the message beeps go to one sound service: on a desktop it
// plays wave files with the sound server's player and system sounds by their
// freedesktop event names; headless, a silent one; tests put a recording one in place.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/user/message_box.h"

#define SND_SYNC 0x00000000
#define SND_ASYNC 0x00000001
#define SND_NODEFAULT 0x00000002
#define SND_MEMORY 0x00000004
#define SND_LOOP 0x00000008
#define SND_NOSTOP 0x00000010
#define SND_NOWAIT 0x00002000
#define SND_PURGE 0x00000040
#define SND_ALIAS 0x00010000
#define SND_FILENAME 0x00020000
#define SND_RESOURCE 0x00040004

// Plays a wave file (SND_FILENAME, or a name that is a file), a system sound by its
// alias ("SystemAsterisk", "SystemExclamation", "SystemHand", "SystemQuestion",
// "SystemDefault"), or stops sounds (NULL). Sounds in memory or in resources are not
// offered: FALSE. A missing sound plays the default one unless SND_NODEFAULT is given.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
inline BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) { return PlaySound(sound, module, flags); }
BOOL sndPlaySound(LPCSTR sound, UINT flags);
inline BOOL sndPlaySoundA(LPCSTR sound, UINT flags) { return sndPlaySound(sound, flags); }

namespace corvale::shell {

struct SoundRequest {
    std::string file;    // a wave file, or empty
    std::string event;   // a freedesktop sound event ("dialog-warning"), or empty
    bool loop = false;
    bool stop = false;   // stop what plays
};

class SoundService {
public:
    virtual ~SoundService() = default;
    virtual bool Play(const SoundRequest& request) = 0;
};

class RecordingSoundService : public SoundService {
public:
    bool Play(const SoundRequest& request) override {
        played.push_back(request);
        return answer;
    }
    std::vector<SoundRequest> played;
    bool answer = true;
};

// Makes MessageBeep sound through the sound service: the system sound of a message-box
// type (MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK, MB_OK or
// 0xFFFFFFFF for the simple beep). Start-up of the shell's modules does it, and so does
// setting a service.
void InstallMessageBeepSound();

// NULL restores the process's own service.
void SetSoundService(SoundService* service);

}  // namespace corvale::shell
