#pragma once
// The tools the launcher knows, by module number, and the remembered tab sequence.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevant {

struct Module {
    int number;
    const char* program;  // program file name beside the launcher
    unsigned tab_text;    // string id of the tab and menu text
    unsigned command;     // menu command id
};

// The whole vocabulary; module 6 belongs to no tool.
const std::vector<Module>& Modules();
// The module of a number, or nullptr for a number that names no tool.
const Module* FindModule(int number);
// The module of a menu command, or nullptr.
const Module* FindModuleByCommand(unsigned command);
// Menu commands in menu order.
const std::vector<unsigned>& MenuOrder();

inline constexpr char kIniFile[] = "Brevant.INI";
inline constexpr char kSection[] = "LastUserData";
inline constexpr char kKey[] = "LastSequence";
inline constexpr char kDefaultSequence[] = "0,1,3,";
inline constexpr size_t kSequenceBuffer = 128;

// "3,0,1," -> {3, 0, 1}: each piece before a comma is a number; text after the last comma is
// ignored. Pieces that name no tool (negative, 6, above 7, not a number) are dropped, so a
// damaged file can never make the launcher run something that is not a tool.
std::vector<int> ParseSequence(std::string_view text);
// {3, 0} -> "3,0,"
std::string FormatSequence(const std::vector<int>& modules);

// The sequence stored in the launcher's ini file (the default without one), read as the
// program does into a buffer of 128 characters.
std::vector<int> LoadSequence();
bool StoreSequence(const std::vector<int>& modules);

}  // namespace brevant
