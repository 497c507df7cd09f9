#pragma once
// The memory of a simulated serial-command instrument, kept in a folder so that a test (or a
// user) can prepare it and read back exactly what arrived:
//
//   codes/<n>/name, codes/<n>/data        code list n (numbered as the instrument lists it)
//   jobs/<n>/name, jobs/<n>/fixed, jobs/<n>/measurements
//   formats/<n>/name, formats/<n>/data    format slot n
//
// A missing or empty name file is an empty entry. Data files hold the data lines, each ended
// by a line feed, exactly as they arrived. The models without jobs keep their one set of
// measurements and fixed points as job 1 and their code list as code list 1.
#include <optional>
#include <string>
#include <vector>

namespace instrument_sim {

class SerialMemory {
public:
    explicit SerialMemory(std::string folder) : folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

    enum class Area { Codes, Jobs, Formats };
    // The numbers of the entries of an area, ascending.
    std::vector<int> Numbers(Area area) const;
    bool Exists(Area area, int number) const;
    std::string Name(Area area, int number) const;
    bool SetName(Area area, int number, const std::string& name);
    // Removes an entry with everything in it.
    bool Remove(Area area, int number);

    // `part`: "data" for codes and formats, "fixed" or "measurements" for jobs.
    std::string Read(Area area, int number, const std::string& part) const;
    bool Write(Area area, int number, const std::string& part, const std::string& bytes);
    // The data lines of a part, without their line ends.
    std::vector<std::string> Lines(Area area, int number, const std::string& part) const;

    // A first free job number (one above the highest).
    int NextJobNumber() const;

    // How the instrument sends and takes its code lists: an exchange file (the VKS600 and the
    // levels), or a QXF code block (the KX600/800).
    enum class CodeForm { Exchange, Block };
    // Fills an empty folder with a small sample memory for trying the suite by hand: two code
    // lists (the first in `form`), two jobs with fixed points and measurements, and four format
    // slots (0 to 3).
    void SeedSample(CodeForm form = CodeForm::Exchange);

private:
    std::string Dir(Area area, int number) const;
    std::string folder_;
};

}  // namespace instrument_sim
