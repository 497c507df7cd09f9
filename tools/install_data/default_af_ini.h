#pragma once
// The shared settings file of a new installation: the instrument classes the programs know,
// each with itself as its one instrument, its value lists and its default settings.
#include <string>

std::string DefaultAfIni();
