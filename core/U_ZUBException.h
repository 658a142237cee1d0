#pragma once
// The application's own exception: the operation that failed, a numeric code
// and a detail text. Its message is
//   Fonction + " (" + Code + ")" + " : " + Details   when Code is not 0,
//   Fonction + " : " + Details                       when Code is 0,
// built once at construction. The call stack comes from Exception.

#include "Exceptions.h"
#include "VarRec.h"

#include <QList>

#include <initializer_list>

class EZUBException : public Exception {
public:
    // The separator between the operation and its details.
    static QString Separateur() { return QStringLiteral(" : "); }

    EZUBException(const QString& Fonction, const QString& Details, quint16 Code = 0);
    // Wraps a caught exception: see the wrapping constructor below, with an
    // empty Details.
    EZUBException(const QString& Fonction, const Exception& E, bool MasquerClasse, quint16 Code = 0);
    // Wraps a caught exception: the details become Details, LF, two blanks and
    // the message of E, prefixed by "[" + class of E + "]" unless MasquerClasse.
    EZUBException(const QString& Fonction, const QString& Details, const Exception& E,
                  bool MasquerClasse, quint16 Code = 0);

    // Details is a format text filled with Args (Format's rules); a bad
    // format raises Format's EConvertError instead.
    static EZUBException CreateFmt(const QString& Fonction, const QString& Details,
                                   std::initializer_list<TVarRec> Args, quint16 Code = 0);
    static EZUBException CreateFmt(const QString& Fonction, const QString& Details,
                                   const QList<TVarRec>& Args, quint16 Code = 0);

    // The exception is always built with an operation name: the single-message
    // forms raise a plain Exception saying so instead of building one.
    explicit EZUBException(const QString& Msg);
    [[noreturn]] static EZUBException CreateFmt(const QString& Msg, std::initializer_list<TVarRec> Args);

    QString ClassName() const override { return QStringLiteral("EZUBException"); }

    const QString& Fonction() const { return FFonction; }
    const QString& Details() const { return FDetails; }
    quint16 Code() const { return FCode; }

    static QString ConstruireMessage(const QString& Fonction, const QString& Details, quint16 Code);

private:
    QString FDetails;
    QString FFonction;
    quint16 FCode = 0;
};
