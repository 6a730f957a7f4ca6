/*
 * Turns PlaySound, sndPlaySound and message beeps into SoundRequests and hands them to one sound
 * service. Deliver reads the service set by SetSoundService under a mutex; when none is set it
 * picks a silent service for headless runs, or else a desktop one that launches an outside player
 * for each request. PlaySound resolves a name as a system alias first, then as a file, then as the
 * default event. Message beeps map a box type to an event, and setting a service installs the beep
 * sink again.
 */
#include "platform/shell/sound.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>

#include "platform/core/linux_path.h"
#include "platform/shell/launcher.h"

namespace corvale::shell {
namespace {

// The message-box types whose sounds MessageBeep plays.
constexpr UINT kBeepSimple = 0xFFFFFFFF;
constexpr UINT kBeepOk = 0x00000000;
constexpr UINT kBeepHand = 0x00000010;
constexpr UINT kBeepQuestion = 0x00000020;
constexpr UINT kBeepExclamation = 0x00000030;
constexpr UINT kBeepAsterisk = 0x00000040;

const char kDefaultEvent[] = "bell";

// Plays through the desktop's players, started as programs of their own.
class DesktopSoundService : public SoundService {
public:
    // A stop request returns true without doing anything, because each sound runs as a program of
    // its own. A file goes to the wave player by its path; otherwise the event name is passed as
    // an --id argument.
    bool Play(const SoundRequest& request) override {
        if (request.stop) return true;
        LaunchRecord launch;
        if (!request.file.empty()) launch.argv = {"paplay", request.file};
        else launch.argv = {"canberra-gtk-play", "--id=" + request.event};
        return Launch(launch);
    }
};

// Plays nothing: a headless run has no one to hear it.
class SilentSoundService : public SoundService {
public:
    bool Play(const SoundRequest&) override { return true; }
};

// Tests and headless runs have no one to hear a sound.
bool IsHeadless() {
    // CORVALE_DISPLAY=headless forces silence even when a display exists; otherwise an unset or
    // empty DISPLAY counts as headless.
    const char* display = std::getenv("CORVALE_DISPLAY");
    if (display && std::strcmp(display, "headless") == 0) return true;
    const char* x = std::getenv("DISPLAY");
    return !x || !*x;
}

std::mutex g_mutex;
SoundService* g_service = nullptr;

// Only the read of the pointer is locked and Play runs outside the mutex, so a service replaced
// meanwhile still gets this one request. The fallback is chosen afresh on each call, so a change
// to the environment applies to the next sound.
bool Deliver(const SoundRequest& request) {
    static DesktopSoundService desktop;
    static SilentSoundService silent;
    SoundService* service;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        service = g_service;
    }
    if (!service) service = IsHeadless() ? static_cast<SoundService*>(&silent) : &desktop;
    return service->Play(request);
}

// The match ignores case, so "systemhand" gives "dialog-error". An unknown name gives null, and
// PlaySound then tries a file or the default event.
const char* EventOfAlias(const std::string& alias) {
    struct Alias {
        const char* name;
        const char* event;
    };
    static const Alias kAliases[] = {
        {"SystemAsterisk", "dialog-information"}, {"SystemExclamation", "dialog-warning"},
        {"SystemHand", "dialog-error"},           {"SystemQuestion", "dialog-question"},
        {"SystemDefault", kDefaultEvent},         {".Default", kDefaultEvent},
        {"SystemStart", "desktop-login"},         {"SystemExit", "desktop-logout"},
    };
    for (const Alias& entry : kAliases) {
        if (strcasecmp(alias.c_str(), entry.name) == 0) return entry.event;
    }
    return nullptr;
}

bool IsFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void SetSoundService(SoundService* service) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_service = service;
    }
    // The beep sink is set again, so MessageBeep goes through Deliver even when start-up did not
    // install it.
    InstallMessageBeepSound();
}

}  // namespace corvale::shell

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) {
    using namespace corvale::shell;
    SoundRequest request;
    if (!sound || (flags & SND_PURGE)) {
        request.stop = true;
        return Deliver(request) ? TRUE : FALSE;
    }
    // Waves in memory and in resources would need a player fed from the process.
    if ((flags & SND_MEMORY) || (flags & SND_RESOURCE) == SND_RESOURCE) return FALSE;
    request.loop = (flags & SND_LOOP) != 0;
    std::string name = sound;
    // With SND_FILENAME the alias table is skipped, so a file named "SystemHand" is played as a
    // file and not as the error sound.
    const char* event = (flags & SND_FILENAME) ? nullptr : EventOfAlias(name);
    if (event) {
        request.event = event;
    } else if (!(flags & SND_ALIAS) && IsFile(corvale::ToLinuxPath(name))) {
        request.file = corvale::ToLinuxPath(name);
    } else {
        if (flags & SND_NODEFAULT) return FALSE;
        request.event = kDefaultEvent;
    }
    return Deliver(request) ? TRUE : FALSE;
}

BOOL sndPlaySound(LPCSTR sound, UINT flags) { return PlaySound(sound, nullptr, flags); }

namespace corvale::shell {
namespace {

// Each icon type gets its own event. Any other value, including MB_OK and the simple beep, gets
// the default event.
BOOL SoundOfMessageBeep(UINT type) {
    SoundRequest request;
    switch (type) {
    case kBeepHand: request.event = "dialog-error"; break;
    case kBeepQuestion: request.event = "dialog-question"; break;
    case kBeepExclamation: request.event = "dialog-warning"; break;
    case kBeepAsterisk: request.event = "dialog-information"; break;
    case kBeepOk:
    case kBeepSimple:
    default: request.event = kDefaultEvent; break;
    }
    return Deliver(request) ? TRUE : FALSE;
}

}  // namespace

void InstallMessageBeepSound() { corvale::user::SetBeepSink(&SoundOfMessageBeep); }

}  // namespace corvale::shell
