#pragma once
// Base of every exception of the program: a class name, a French message and
// the call stack captured when the exception was built (64 return addresses).
// Subclasses are declared with MELIX_EXCEPTION so that ClassName() gives the
// name the messages show ("[EConvertError]x").

#include <QString>

#include <array>
#include <exception>
#include <memory>
#include <string>

class Exception : public std::exception {
public:
    static constexpr int TaillePile = 64;
    using Pile = std::array<void*, TaillePile>;

    explicit Exception(const QString& message);
    ~Exception() override;
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;

    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    virtual const QString& Message() const { return FMessage; }
    void SetMessage(const QString& message);

    const char* what() const noexcept override;

    // The captured return addresses, zero-filled after the innermost 64.
    const Pile& PileAppel() const { return *FPile; }
    // One line per address, "$" and the address in upper-case hexadecimal
    // (at least 8 digits), each ended by CR LF.
    QString TextePile() const;
    static QString TextePile(const Pile& pile);

private:
    QString FMessage;
    std::string FWhat;
    std::shared_ptr<const Pile> FPile;
};

#define MELIX_EXCEPTION(Name, Base)                                        \
    class Name : public Base {                                             \
    public:                                                                \
        using Base::Base;                                                  \
        QString ClassName() const override { return QStringLiteral(#Name); } \
    }

// The run-time errors the helpers raise, with the names the messages show.
MELIX_EXCEPTION(EConvertError, Exception);      // a text that is not a number, a date ...
MELIX_EXCEPTION(EAbort, Exception);             // silent abort: never shown to the user
MELIX_EXCEPTION(EIntOverflow, Exception);       // checked integer arithmetic
MELIX_EXCEPTION(EOverflow, Exception);          // currency or floating-point overflow
MELIX_EXCEPTION(EZeroDivide, Exception);
MELIX_EXCEPTION(EInvalidOp, Exception);
MELIX_EXCEPTION(ERangeError, Exception);        // index outside a string or an array
MELIX_EXCEPTION(EListError, Exception);         // index outside a list
MELIX_EXCEPTION(EStringListError, EListError);
MELIX_EXCEPTION(EInvalidCast, Exception);
MELIX_EXCEPTION(EVariantError, Exception);
MELIX_EXCEPTION(EInOutError, Exception);        // file input and output
MELIX_EXCEPTION(EOSError, Exception);           // a system call failed
MELIX_EXCEPTION(EArgumentException, Exception);
MELIX_EXCEPTION(EStreamError, Exception);       // reading or writing a stream or file
MELIX_EXCEPTION(EFOpenError, EStreamError);     // a file cannot be opened
MELIX_EXCEPTION(EFCreateError, EStreamError);   // a file cannot be created
