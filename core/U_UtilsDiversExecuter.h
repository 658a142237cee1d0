#pragma once
// Command objects: a class derived from TExecuter is registered once under its
// class name; a user finds it by that name, creates an instance without
// knowing its type, hands it its parameters and runs Executer. The schema
// upgrade runs its steps this way.
//
// The registry is process-wide and guarded by a lock; an instance is used by
// the thread that created it.

#include "Exceptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Executer called on a class that does not provide it.
MELIX_EXCEPTION(EAbstractError, Exception);

class TExecuter {
public:
    // Param empty, ParamObject none. Derived classes initialise their own
    // fields in their constructor.
    TExecuter() = default;
    virtual ~TExecuter() = default;
    TExecuter(const TExecuter&) = delete;
    TExecuter& operator=(const TExecuter&) = delete;

    // The command's work; raises EAbstractError unless a derived class
    // provides it.
    virtual void Executer();

    const QString& Param() const { return FParam; }
    void SetParam(const QString& Param) { FParam = Param; }
    // Not owned.
    void* ParamObject() const { return FParamObject; }
    void SetParamObject(void* ParamObject) { FParamObject = ParamObject; }

private:
    // A free parameter (the schema upgrade gives the database file's full name).
    QString FParam;
    void* FParamObject = nullptr;
};

using TFabriqueExecuter = std::function<std::unique_ptr<TExecuter>()>;

// Registers the class under Nom (a later registration of the same name
// replaces the former).
void EnregistrerClasseExecuter(const QString& Nom, TFabriqueExecuter Fabrique);
template <class TClasse>
void EnregistrerClasseExecuter(const QString& Nom)
{
    EnregistrerClasseExecuter(Nom, [] { return std::unique_ptr<TExecuter>(std::make_unique<TClasse>()); });
}
// The names registered, in no particular order.
QStringList NomsClassesExecuter();
// The class is registered under exactly that name.
bool ClasseExecuterExiste(const QString& Nom);
// A new instance of the class registered under exactly that name; null when
// none is.
std::unique_ptr<TExecuter> CreerExecuter(const QString& Nom);
// The registered name equal to Nom without regard to case (the exact one first); empty when none.
QString TrouverClasseExecuter(const QString& Nom);
// Removes a registration (the program's end, tests).
void RetirerClasseExecuter(const QString& Nom);
