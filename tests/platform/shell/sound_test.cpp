/*
 * Installs a RecordingSoundService for each test and checks what MessageBeep, PlaySound and
 * sndPlaySound hand to it. Each accepted request adds one entry to service.played, holding a named
 * event, a file path or a stop request. Refused requests add nothing.
 */
#include "platform/shell/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Sound : public ::testing::Test {
protected:
    void SetUp() override { corvale::shell::SetSoundService(&service); }
    void TearDown() override { corvale::shell::SetSoundService(nullptr); }
    corvale::shell::RecordingSoundService service;
};

TEST_F(Sound, BeepsMapToSystemSounds) {
    struct Case {
        UINT type;
        const char* event;
    };
    // Each beep type, including 0 and all bits set, must add exactly one entry with the listed
    // event name.
    const Case cases[] = {
        {0x00000000, "bell"},          {0xFFFFFFFF, "bell"},
        {0x00000010, "dialog-error"},  {0x00000020, "dialog-question"},
        {0x00000030, "dialog-warning"}, {0x00000040, "dialog-information"},
    };
    for (const Case& c : cases) {
        // The list is cleared for each case, so the size check counts only this call.
        service.played.clear();
        EXPECT_TRUE(MessageBeep(c.type));
        ASSERT_EQ(service.played.size(), 1u);
        EXPECT_EQ(service.played[0].event, c.event) << c.type;
    }
}

TEST_F(Sound, FilesAliasesAndDefaults) {
    std::string wave = std::string(std::getenv("CORVALE_HOME")) + "/click.wav";
    // The file must exist for playing by file name, and its content is only a header tag.
    std::ofstream(wave) << "RIFF";
    EXPECT_TRUE(PlaySound(wave.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySound("SystemExclamation", nullptr, SND_ALIAS | SND_ASYNC));
    EXPECT_TRUE(PlaySound("missing.wav", nullptr, SND_ASYNC)) << "a missing sound plays the default one";
    // SND_NODEFAULT turns the fallback into a failure and records nothing.
    EXPECT_FALSE(PlaySound("missing.wav", nullptr, SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    // Four entries are expected, in order: the file, the alias, the fallback bell and the stop
    // request from the null name.
    ASSERT_EQ(service.played.size(), 4u);
    EXPECT_EQ(service.played[0].file, wave);
    EXPECT_EQ(service.played[1].event, "dialog-warning");
    EXPECT_EQ(service.played[2].event, "bell");
    EXPECT_TRUE(service.played[3].stop);
}

TEST_F(Sound, SoundsInMemoryAndResourcesAreNotOffered) {
    // Resource and in-memory sounds fail without reaching the service.
    EXPECT_FALSE(PlaySound("IDR_CLICK", nullptr, SND_RESOURCE));
    EXPECT_FALSE(sndPlaySound("RIFF....", SND_MEMORY));
    EXPECT_TRUE(service.played.empty());
}

}  // namespace
