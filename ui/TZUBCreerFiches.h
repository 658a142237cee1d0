#pragma once
// The process-wide form registry: a form created through CreerFiche lives
// until the registry frees every form it created, at the end of the program;
// the variables that held them are then set back to null.
//
// The registry records the variables, not the forms: a form freed elsewhere
// (its variable set to null) is skipped, and the variable gets a new form the
// next time it is asked for.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <new>
#include <type_traits>
#include <typeinfo>

QString NomClasse(const std::type_info& Type);

class TZUBCreerFiches {
public:
    TZUBCreerFiches() = default;
    ~TZUBCreerFiches();
    TZUBCreerFiches(const TZUBCreerFiches&) = delete;
    TZUBCreerFiches& operator=(const TZUBCreerFiches&) = delete;

    // Creates a TFiche into Fiche unless it already holds one, and records
    // the variable. The variable holds the form before its constructor runs,
    // so that code run during the construction finds it there. A failing
    // constructor leaves Fiche null and raises; nothing is recorded.
    template <class TFiche>
    void CreerFiche(TFiche*& Fiche)
    {
        TracerCreation(NomClasse(typeid(TFiche)));
        if (Fiche) return;
        void* memoire = ::operator new(sizeof(TFiche));
        Fiche = static_cast<TFiche*>(memoire);
        try {
            ::new (memoire) TFiche();
        } catch (...) {
            Fiche = nullptr;
            ::operator delete(memoire);
            throw;
        }
        FFiches.append({[&Fiche]() -> bool { return Fiche != nullptr; },
                        [&Fiche]() -> QString { return NomComposant(Fiche); },
                        [&Fiche]() {
                            TFiche* fiche = Fiche;
                            Fiche = nullptr;
                            delete fiche;
                        }});
    }

    // Frees every recorded form, in the order of their recording, and empties
    // the list. A form that fails to be freed is reported (error report and
    // error dialog) and the others are freed all the same.
    void DetruireFiches();
    int NombreFiches() const { return static_cast<int>(FFiches.size()); }

private:
    struct TFicheEnregistree {
        std::function<bool()> Existe;
        std::function<QString()> Nom;
        std::function<void()> Liberer;
    };

    template <class TFiche>
    static QString NomComposant(TFiche* Fiche)
    {
        if constexpr (std::is_base_of_v<QObject, TFiche>)
            return Fiche->objectName();
        else
            return QString();
    }
    static void TracerCreation(const QString& Classe);

    QList<TFicheEnregistree> FFiches;
};

// The process-wide registry, created at its first call. The program calls
// ZUBCreerFiches().DetruireFiches() before its application object goes, since
// windows cannot outlive it; whatever is left is freed at exit.
TZUBCreerFiches& ZUBCreerFiches();
