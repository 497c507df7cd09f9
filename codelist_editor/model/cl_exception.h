#pragma once
// Every failure of the code-list model, template reader and storage is thrown by value as one
// of the classes derived from CCLException; the handler that ends its way shows it with
// ReportError. The message is complete when the exception is made.
#include <string>

class CCLException {
public:
    CCLException() = default;
    CCLException(int code, std::string text) : code_(code), text_(std::move(text)) {}
    virtual ~CCLException() = default;
    CCLException(const CCLException&) = default;
    CCLException& operator=(const CCLException&) = default;

    virtual std::string GetCodeString() const;
    virtual const int& GetCode() const { return code_; }
    virtual const std::string& GetText() const { return text_; }
    // The text in an OK box with the stop icon, "Active" 0 while it is up; the box's answer.
    virtual int ReportError() const;
    virtual void SetText(const std::string& text) { text_ = text; }

protected:
    // The string id of the text's first line, for the message-box request; 0 when none.
    unsigned message_id_ = 0;

private:
    int code_ = -1;  // -1: no code
    std::string text_;
};

// A failed call of the code-list database library.
class CCLDBException : public CCLException {
public:
    static constexpr char kDatabaseName[] = "Halvo Plot-DB";

    CCLDBException(int code, std::string text, std::string database_name, std::string function_name)
        : CCLException(code, std::move(text)),
          database_name_(std::move(database_name)),
          function_name_(std::move(function_name)) {}

    virtual const std::string& GetDatabaseName() const { return database_name_; }
    virtual const std::string& GetFunctionName() const { return function_name_; }

private:
    std::string database_name_;
    std::string function_name_;
};

// A failure of the object model or the object manager; the text is built from kind, code and
// object name.
class CCLObjectException : public CCLException {
public:
    enum Kind : int { kCodelist = 1, kLayer = 2, kCode = 3, kAttribute = 4, kInfo = 5 };
    enum Code : int {
        kAlreadyExists = 100,
        kInvalid = 101,
        kDoesNotExist = 110,
        kOutOfMemory = 120,
        kOutOfMemory2 = 130,
        kCannotUpdate = 140,
        kCannotDelete = 150,
        kCannotOpen = 160,
        kCannotSave = 170,
        kDBError = 180,
        kSoftwareError = 190,
        kMaxCapacity = 200,
        kOpenCodeNotFound = 210,
        kNameDiffersFromFile = 220,
        kCodeRegistered = 230,
        kTemplateIdNotFound = 240,
        kPlainText = 300,
        kUnknownFileType = 310,
        kCannotSaveFile = 320,
    };

    CCLObjectException(int kind, int code, const std::string& name);
};

// A bad or missing instrument-class template. The stored code stays -1; the code given only
// selects the message, and GetTemplateCode keeps it so that a caller can tell the checks apart.
class CCLTemplateException : public CCLException {
public:
    enum Code : int {
        kVersion = 1,
        kWrongType = 2,
        kHeaderIncomplete = 3,
        kDefaultNames = 4,
        kUnknownNumber = 5,
        kNotFound = 6,
    };

    CCLTemplateException(int code, const std::string& first, const std::string& second,
                         const std::string& third = {}, const std::string& fourth = {});

    int GetTemplateCode() const { return template_code_; }

private:
    int template_code_;
};
