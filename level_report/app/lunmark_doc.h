#pragma once
// CLunmarkDoc, the level tool's document: it holds nothing; the form keeps the level lines.
#include "platform/ui/document.h"

class CLunmarkDoc : public platform::ui::Document {};
