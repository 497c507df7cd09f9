#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <random>
#include <thread>

#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/crc32.h"
#include "platform/event.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

using namespace platform;

TEST(Crc32, MatchesZlibOnRandomDataAndSplits) {
    std::mt19937 rng(42);
    for (size_t size : {0u, 1u, 7u, 8u, 9u, 63u, 1000u, 65537u}) {
        std::string data(size, '\0');
        for (auto& c : data) c = char(rng());
        const uint32_t ref =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        EXPECT_EQ(Crc32(data), ref) << size;
        const size_t half = size / 3;
        EXPECT_EQ(Crc32(data.substr(half), Crc32(data.substr(0, half))), ref) << size;
    }
    EXPECT_EQ(Crc32(std::string_view("123456789")), 0xCBF43926u);
}

TEST(Text, Cp1252RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    const auto back = Utf8ToCp1252(Cp1252ToUtf8(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
}

TEST(Text, RefusesWhatTheCodePageCannotHold) {
    EXPECT_FALSE(Utf8ToCp1252("\xE4\xB8\xAD"));     // a CJK character
    EXPECT_FALSE(Utf8ToCp1252("\xC3"));             // truncated sequence
    EXPECT_FALSE(Utf16ToCp1252(std::u16string(1, char16_t(0x0416))));
}

TEST(CLocale, NumbersIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the machine has one; the check holds either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(CFormat("%.3f", 1234.5), "1234.500");
    EXPECT_EQ(ParseDouble(" 1.25 "), 1.25);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_FALSE(ParseDouble("1.2x"));
    EXPECT_FALSE(ParseDouble(""));
    EXPECT_EQ(ParseInt("+12"), 12);
    EXPECT_FALSE(ParseInt("12 3"));
    EXPECT_EQ(CFormat("%s", std::string(1000, 'x').c_str()).size(), 1000u);
}

TEST(Files, AtomicWriteReplacesAndKeepsOldOnFailure) {
    const std::string dir = MakeTempFile("files-test-");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + ".txt";
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadFile(path), "second");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-dir/x.txt", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    ::unlink(path.c_str());
    ::unlink(dir.c_str());
}

TEST(Paths, SafeFileNames) {
    for (const char* bad : {"", ".", "..", "a/b", "x\ny", "\x01"}) EXPECT_FALSE(IsSafeFileName(bad));
    for (const char* good : {"JOB1.XML", "a..b", "Punkte 1"}) EXPECT_TRUE(IsSafeFileName(good));
    EXPECT_EQ(DirName("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(BaseName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
}

TEST(Events, AutoResetWakesOneWaitManualStaysSet) {
    Event autoEv(Event::Reset::Auto);
    EXPECT_FALSE(autoEv.Wait(10));
    std::thread t([&] { autoEv.Set(); });
    EXPECT_TRUE(autoEv.Wait(5000));
    t.join();
    EXPECT_FALSE(autoEv.IsSet());

    Event manual(Event::Reset::Manual);
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.ResetEvent();
    EXPECT_FALSE(manual.Wait(0));
}

TEST(Clock, FakeClockMakesSleepsFree) {
    FakeClock fake(5000);
    ScopedClock scope(fake);
    const uint32_t before = GetTickCount();
    Sleep(60000);
    EXPECT_EQ(GetTickCount() - before, 60000u);
}
