#pragma once
// Status codes of the format model: 1 means success; the text of code c is string 1118 + c.
namespace rosmet {

enum Status : unsigned {
    kConfirm = 0,
    kOk = 1,
    kNoMemory = 2,  // allocation failed or the format-string table is full
    kNotFound = 3,
    kFileNotFound = 4,
    kUninitialized = 6,  // the line parser has no format attached
    kBadName = 8,
    kInvalidData = 9,
    kTruncated = 10,
    kUnknownType = 11,  // unit type, data type or writer variant out of range
    kTypeMismatch = 12,
    kNullArgument = 13,
    kReadError = 15,
    kInvalidFormatFile = 19,
    kNotThisInstrument = 20,
    kCannotSave = 21,
    kInputIncomplete = 24,
    kDuplicate = 25,
    kBufferTooSmall = 26,
    kInputMismatch = 27,
    kLoadError = 28,
    kEmptyFile = 29,
    kUnitsIncomplete = 30,
    kScalesIncomplete = 31,
    kDefaultsIncomplete = 32,
    kNoDefaultText = 100,
};

}  // namespace rosmet
