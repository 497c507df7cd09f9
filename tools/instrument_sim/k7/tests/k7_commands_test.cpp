// The simulated VK70's command form, driven byte by byte as the PC would send it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/k7/k7_instrument.h"

namespace instrument_sim {
namespace {

// Gives each test its own sample memory and an instrument that already takes command lines.
class K7Commands : public ::testing::Test {
protected:
    void SetUp() override {
        K7Memory(Folder()).AddSamplesIfEmpty();
        sim_.SetMemoryFolder(Folder());
        // Answering the identification request is what switches the instrument to the command
        // form. If this fails, the test body does not run.
        ASSERT_EQ(Send("%K7Q,5004:\r\n"), "%K7P,5004,0:0,VK70\r\n");
    }
    std::string Folder() const { return tmp_.path() + "/memory"; }
    std::string Send(const std::string& bytes) { return sim_.OnBytes(bytes, MasterLine{}); }
    // Sends a list request and asks for the rest with "?" until the Ctrl-Z line.
    std::vector<std::string> List(const std::string& request) {
        // The reply to the request is itself the first entry. The limit of 50 ends the loop when
        // the Ctrl-Z line never comes.
        std::vector<std::string> lines{Send(request + "\r\n")};
        while (lines.back() != "\x1A\r\n" && lines.size() < 50) lines.push_back(Send("?\r\n"));
        return lines;
    }

    // Declared before sim_, so the folder outlives the instrument that works in it.
    const platform::testing::ScopedTempDir tmp_{"k7sim"};
    K7Instrument sim_;
};

TEST_F(K7Commands, ListsTheSamples) {
    // The fields are name, number, points and measurements, counted from the sample files. A
    // nameless entry with the next free number follows the last job.
    EXPECT_EQ(List("JOB/CONF/LIST"), (std::vector<std::string>{"ROAD1,1,5,2\r\n", "SITE,2,3,0\r\n",
                                                               ",3,0,0\r\n", "\x1A\r\n"}));
    EXPECT_EQ(List("CODE/CONF/LIST"),
              (std::vector<std::string>{"ROADS,1,3\r\n", ",2,0\r\n", ",3,0\r\n", ",4,0\r\n",
                                        "\x1A\r\n"}));
}

TEST_F(K7Commands, EveryPartOfTheSamplesComesInBothForms) {
    struct Case {
        const char* form;
        const char* request;
        const char* first_line;
    };
    // Form 2 must lead to the LandXML files and form 0 to the QXF files; the opening characters
    // are enough to tell them apart.
    const Case cases[] = {
        {"2", "JOB/RCV/COORDS/1", "<?xml"},
        {"0", "JOB/RCV/COORDS/1", "*11....+0000000000000001 81...8+"},
        {"2", "JOB/RCV/OBSERV/1", "<?xml"},
        {"0", "JOB/RCV/OBSERV/1", "*11....+00000000000000S1 84...8+"},
        {"0", "JOB/RCV/COORDS/2", "*11....+0000000000000100 81...8+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.request);
        EXPECT_EQ(Send("FORM/SET/" + std::string(c.form) + "\r\n"), "OK\r\n");
        EXPECT_EQ(Send(std::string(c.request) + "\r\n"), "OK\r\n");
        const std::string first = Send("?\r\n");
        EXPECT_EQ(first.substr(0, std::string(c.first_line).size()), c.first_line);
        // Drains the download to its Ctrl-Z line, so that the next case starts with no lines
        // waiting.
        for (int i = 0; i < 50 && Send("?\r\n") != "\x1A\r\n"; ++i) {
        }
    }
}

TEST_F(K7Commands, AnUploadIsStoredByteForByteAndErasingRenumbersTheJobs) {
    // The samples take numbers 1 and 2, so the new job gets 3.
    EXPECT_EQ(Send("JOB/SET/NEW/3\r"), "OK,3\r\n");  // a CR end mark
    EXPECT_EQ(Send("FORM/SET/0\r"), "OK\r\n");
    EXPECT_EQ(Send("JOB/SND/COORD/3\r"), "OK\r\n");
    // A line end that comes apart is kept as it came.
    EXPECT_EQ(Send("P1 a\r"), "OK\r\n");
    // The leading LF completes the line before it, and the stored text below shows "P1 a" with its
    // CR LF whole.
    EXPECT_EQ(Send("\nP2 b\r\n"), "OK\r\n");
    // Ends the upload. The Ctrl-Z line is answered but is not part of the stored bytes.
    EXPECT_EQ(Send("\x1A\r"), "OK\r\n");
    std::ifstream in(Folder() + "/jobs/3/coords.qxf", std::ios::binary);
    std::ostringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), "P1 a\r\nP2 b\r\n");
    EXPECT_EQ(sim_.Snapshot().uploads, (std::vector<std::string>{"P1 a\r\nP2 b\r\n"}));

    EXPECT_EQ(Send("JOB/ERASE/1\r\n"), "OK\r\n");
    const auto jobs = List("JOB/CONF/LIST");
    // Two jobs, the nameless entry and the Ctrl-Z line.
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0], "SITE,1,3,0\r\n");
    // NEW moved from 3 to 2. It has no LandXML, so its two points are the two uploaded lines.
    EXPECT_EQ(jobs[1], "NEW,2,2,0\r\n");
    EXPECT_EQ(Send("JOB/ERASE/9\r\n"), "@E199\r\n");
}

TEST_F(K7Commands, ARefusedLineKeepsTheUploadOut) {
    // The index counts from 0, so this answers the line "B".
    sim_.ReplyToDataLine(1, "@W127");
    Send("FORM/SET/0\r\n");
    Send("JOB/SND/COORD/2\r\n");
    EXPECT_EQ(Send("A\r\n"), "OK\r\n");
    EXPECT_EQ(Send("B\r\n"), "@W127\r\n");
    // The end line still gets OK; only the file shows that the upload was refused.
    EXPECT_EQ(Send("\x1A\r\n"), "OK\r\n");
    std::ifstream in(Folder() + "/jobs/2/coords.qxf", std::ios::binary);
    std::ostringstream stored;
    stored << in.rdbuf();
    // The file still holds the sample points.
    EXPECT_NE(stored.str(), "A\r\nB\r\n");
}

TEST_F(K7Commands, TheClearCommandAfterAFailedLineEndsTheUploadUnstored) {
    const std::string stored = Folder() + "/jobs/2/coords.qxf";
    std::ifstream before_in(stored, std::ios::binary);
    std::ostringstream before;
    before << before_in.rdbuf();
    Send("FORM/SET/0\r\n");
    Send("JOB/SND/COORD/2\r\n");
    EXPECT_EQ(Send("A\r\n"), "OK\r\n");
    // The clear command has no answer, so the PC must not wait for one.
    EXPECT_EQ(Send("c\r\n"), "");
    // The next line is a command again, not upload data.
    EXPECT_EQ(Send("JOB/CONF/LIST\r\n"), "ROAD1,1,5,2\r\n");
    std::ifstream after_in(stored, std::ios::binary);
    std::ostringstream after;
    after << after_in.rdbuf();
    EXPECT_EQ(after.str(), before.str());
    EXPECT_TRUE(sim_.Snapshot().uploads.empty());
    EXPECT_EQ(sim_.Snapshot().clears, 1);
}

TEST_F(K7Commands, DownloadsAndFaults) {
    EXPECT_EQ(Send("FORM/SET/1\r\n"), "OK\r\n");
    EXPECT_EQ(Send("CODE/RCV/1\r\n"), "OK\r\n");
    EXPECT_EQ(Send("?\r\n"), "#OVIX-TEXT 1\r\n");
    sim_.FaultCommand("?", K7Instrument::CommandFault::Syn);
    // The SYN line comes in place of the data for one request, and the next "?" brings the line
    // that was due, so none is lost.
    EXPECT_EQ(Send("?\r\n"), "\x16\r\n");
    EXPECT_EQ(Send("?\r\n").substr(0, 10), "5 version=");
    sim_.FaultCommand("?", K7Instrument::CommandFault::Cut);
    // The third line of the code list ends in "class=0", so a last character of 0 shows that the
    // line end is gone.
    EXPECT_EQ(Send("?\r\n").back(), '0');  // no CR LF
    EXPECT_EQ(Send("c\r\n"), "");          // the clear command ends the download
    EXPECT_EQ(Send("?\r\n"), "");
    // Two busy answers, "?" and then "@W127", come before the real list.
    sim_.SetListBusy(2);
    EXPECT_EQ(Send("JOB/CONF/LIST\r\n"), "?\r\n");
    EXPECT_EQ(Send("JOB/CONF/LIST\r\n"), "@W127\r\n");
    EXPECT_EQ(Send("JOB/CONF/LIST\r\n"), "ROAD1,1,5,2\r\n");
    EXPECT_EQ(sim_.Snapshot().clears, 1);
}

}  // namespace
}  // namespace instrument_sim
