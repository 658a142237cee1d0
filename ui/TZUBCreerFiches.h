#pragma once
// The process-wide form registry: a form created through CreerFiche lives
// until the registry frees every form it created, at the end of the program;
// the variables that held them are then set back to null.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <typeinfo>

QString NomClasse(const std::type_info& Type);

class TZUBCreerFiches {
public:
    TZUBCreerFiches() = default;
    ~TZUBCreerFiches();
    TZUBCreerFiches(const TZUBCreerFiches&) = delete;
    TZUBCreerFiches& operator=(const TZUBCreerFiches&) = delete;

    // Creates a TFiche into Fiche unless it already holds one, and records
    // the variable. A failing constructor leaves Fiche null and raises.
    template <class TFiche>
    void CreerFiche(TFiche*& Fiche)
    {
        TracerCreation(NomClasse(typeid(TFiche)));
        if (Fiche) return;
        auto fiche = std::make_unique<TFiche>();
        Fiche = fiche.release();
        // The variable is read when freeing: a form freed elsewhere and
        // created again through the same variable is freed once.
        FFiches.append([&Fiche]() {
            delete Fiche;
            Fiche = nullptr;
        });
    }

    // Frees every recorded form, last created first, and empties the list.
    void DetruireFiches();
    int NombreFiches() const { return static_cast<int>(FFiches.size()); }

private:
    static void TracerCreation(const QString& Classe);

    QList<std::function<void()>> FFiches;
};

// The process-wide registry, created at its first call. The program calls
// ZUBCreerFiches().DetruireFiches() before its application object goes, since
// windows cannot outlive it; whatever is left is freed at exit.
TZUBCreerFiches& ZUBCreerFiches();
