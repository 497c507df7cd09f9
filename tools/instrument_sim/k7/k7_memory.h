#pragma once
// The memory of the simulated VK70 as a folder a user can look into:
//   codes/<n>/name.txt   the code list in slot n (slots 1 to 4 are always there)
//   codes/<n>/codes.ovx  the list as exchange file, codes.qxf as QXF code blocks
//   jobs/<n>/name.txt    job n (jobs are numbered from 1 without gaps)
//   jobs/<n>/coords.xml, coords.qxf     its fixed/known points as LandXML and as QXF
//   jobs/<n>/observ.xml, observ.qxf     its measurements
//   edm/<kind>.txt       the distance meter's firmware lines as the last transfer brought them
//                        (kind 670 "sysfw", 671 "gamfw", 672 "ldfw"), one a line
// What the PC uploads is stored byte for byte as the part it names.
#include <optional>
#include <string>
#include <vector>

namespace instrument_sim {

class K7Memory {
public:
    explicit K7Memory(std::string folder);
    const std::string& Folder() const { return folder_; }

    // Fills an empty folder with two sample jobs and a code list.
    void AddSamplesIfEmpty();

    struct CodeSlot {
        std::string name;  // empty: the slot holds nothing
        int number = 0;
        int count = 0;
    };
    struct Job {
        std::string name;
        int number = 0;
        int points = 0;
        int measurements = 0;
    };
    std::vector<CodeSlot> CodeSlots() const;
    std::vector<Job> Jobs() const;

    // The part's file: "coords" or "observ" of a job, or "codes" of a slot; `form` is the
    // data format chosen last (0 QXF, 1 exchange file, 2 LandXML).
    enum class Part { Coords, Observ, Codes };
    std::optional<std::string> Read(Part part, int number, int form) const;
    bool Write(Part part, int number, int form, const std::string& bytes);
    // What the PC sent: the part in that form only.
    bool Store(Part part, int number, int form, const std::string& bytes);

    bool NameCodeSlot(int number, const std::string& name);
    // A new job after the last; its number.
    int CreateJob(const std::string& name);
    bool EraseJob(int number);  // later jobs move down one
    bool ErasePart(Part part, int number);
    bool EraseCodeSlot(int number);
    // The distance meter's firmware of `kind`, its lines ended by CR LF.
    bool StoreEdmFirmware(int kind, const std::vector<std::string>& lines);
    std::string EdmFirmwareFile(int kind) const;

private:
    std::string SlotFolder(Part part, int number) const;
    std::string PartFile(Part part, int number, int form) const;

    std::string folder_;
};

}  // namespace instrument_sim
