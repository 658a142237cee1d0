/*
 * Keeps a process-wide table of factories by class name. Registration fills it, the lookups read
 * it, and CreerExecuter calls the factory it finds. The functions that touch the table take its
 * lock first, and names are compared with their case except in the second search of
 * TrouverClasseExecuter.
 */
#include "U_UtilsDiversExecuter.h"

#include <QHash>

#include <mutex>

namespace {

struct RegistreClasses {
    std::mutex Verrou;
    QHash<QString, TFabriqueExecuter> Fabriques;
};

RegistreClasses& Registre()
{
    // Built at the first call, so a class may register itself before main starts, whatever the
    // order of initialisation.
    static RegistreClasses registre;
    return registre;
}

} // namespace

void TExecuter::Executer()
{
    throw EAbstractError(QStringLiteral("Erreur abstraite"));
}

void EnregistrerClasseExecuter(const QString& Nom, TFabriqueExecuter Fabrique)
{
    RegistreClasses& registre = Registre();
    std::lock_guard verrou(registre.Verrou);
    registre.Fabriques.insert(Nom, std::move(Fabrique));
}

QStringList NomsClassesExecuter()
{
    RegistreClasses& registre = Registre();
    std::lock_guard verrou(registre.Verrou);
    return registre.Fabriques.keys();
}

bool ClasseExecuterExiste(const QString& Nom)
{
    RegistreClasses& registre = Registre();
    std::lock_guard verrou(registre.Verrou);
    return registre.Fabriques.contains(Nom);
}

std::unique_ptr<TExecuter> CreerExecuter(const QString& Nom)
{
    // A copy of the factory, still valid if another thread removes or replaces the entry before
    // the call; an unknown name leaves it empty.
    TFabriqueExecuter fabrique;
    {
        RegistreClasses& registre = Registre();
        std::lock_guard verrou(registre.Verrou);
        fabrique = registre.Fabriques.value(Nom);
    }
    // The constructor runs outside the lock: it may register classes itself.
    return fabrique ? fabrique() : nullptr;
}

void RetirerClasseExecuter(const QString& Nom)
{
    RegistreClasses& registre = Registre();
    std::lock_guard verrou(registre.Verrou);
    registre.Fabriques.remove(Nom);
}

QString TrouverClasseExecuter(const QString& Nom)
{
    RegistreClasses& registre = Registre();
    std::lock_guard verrou(registre.Verrou);
    if (registre.Fabriques.contains(Nom))
        return Nom;
    // When several names differ only in case, the hash order decides which one is returned.
    for (auto it = registre.Fabriques.cbegin(); it != registre.Fabriques.cend(); ++it)
        if (it.key().compare(Nom, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}
