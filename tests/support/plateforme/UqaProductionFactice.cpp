// The production-environments service of the scriptable stand-in: the scenario's collaborators log
// in, environments are stored by code, every call journaled ("ZUBProduction.<call>", an
// environment written as all its values) and every member's failure scriptable.
#include "UqaClientFactice.h"
#include "UqaProduction.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Holds a copy of the stored values, so a caller can change it without touching the platform until
// setEnvironnement is called. Its shared pointer keeps the journal available for the release line,
// even after the service is gone.
class TEnvironnementFactice : public ZUBEnvironnement {
public:
    TEnvironnementFactice(const ZUBEnvironnement& Valeurs, std::shared_ptr<TPlateformeFactice> Plateforme)
        : ZUBEnvironnement(Valeurs), FPlateforme(std::move(Plateforme))
    {
    }
    // Writes the code as it stands at destruction, so a code changed by the caller appears in its
    // new form.
    ~TEnvironnementFactice() override { FPlateforme->Journal << QStringLiteral("libéré ZUBEnvironnement(%1)").arg(code); }

private:
    const std::shared_ptr<TPlateformeFactice> FPlateforme;
};

// Works on the environment list of the shared platform, which it searches by code or by position.
// Environments leave as owned copies and come back through setEnvironnement. No member checks that
// Connect was called or succeeded.
class TProductionServiceFactice : public ZUBProduction {
public:
    explicit TProductionServiceFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}

    bool Connect(const QString& User, const QString& Pass, const QString& Serveur, const QString& Base) override
    {
        // A scripted failure returns before the collaborators are examined, so its texts are not
        // replaced by the refusal below. The password stays out of the journal.
        if (!Reussir(QStringLiteral("Connect"), QStringLiteral("Connect(%1, %2, %3)").arg(User, Serveur, Base)))
            return false;
        for (const TCollaborateurFactice& c : FPlateforme->Collaborateurs)
            if (c.Collaborateur.Code.compare(User, Qt::CaseInsensitive) == 0 && c.MotDePasse == Pass)
                return true;
        FErreur = {QStringLiteral("Connexion refusée"),
                   QStringLiteral("Connexion refusée pour le collaborateur \"%1\".").arg(User)};
        return false;
    }
    // The scenario's collaborators are not consulted and the second argument is ignored, so only a
    // scripted failure refuses the connection.
    bool ConnectService(const QString& User, const QString&, const QString& Serveur, const QString& Base) override
    {
        return Reussir(QStringLiteral("ConnectService"), QStringLiteral("ConnectService(%1, %2, %3)").arg(User, Serveur, Base));
    }
    // Reads the flag without going through Reussir, so it adds no journal line and leaves the last
    // error in place.
    bool isConnexionNomade() const override { return FPlateforme->Production.Nomade; }
    void Deconnect() override { Reussir(QStringLiteral("Deconnect"), QStringLiteral("Deconnect")); }
    void SupprimerConnexionsEnAttente() override
    {
        Reussir(QStringLiteral("SupprimerConnexionsEnAttente"), QStringLiteral("SupprimerConnexionsEnAttente"));
    }
    int getNbEnvironnements() override
    {
        // A failure gives 0, as an empty list does; the error texts are what can separate the two.
        return Reussir(QStringLiteral("getNbEnvironnements"), QStringLiteral("getNbEnvironnements"))
                   ? static_cast<int>(FPlateforme->Production.Environnements.size())
                   : 0;
    }
    std::unique_ptr<ZUBEnvironnement> getEnvironnementPosition(int Position) override
    {
        if (!Reussir(QStringLiteral("getEnvironnementPosition"), QStringLiteral("getEnvironnementPosition(%1)").arg(Position)))
            return nullptr;
        // Position counts from 0 and must be below the number of environments, as at() requires:
        // with three of them, 0 to 2 are valid.
        return std::make_unique<TEnvironnementFactice>(FPlateforme->Production.Environnements.at(Position), FPlateforme);
    }
    std::unique_ptr<ZUBEnvironnement> getEnvironnement(const QString& Code) override
    {
        const int index = Index(Code);
        // The call is journaled even when the code is unknown; null then comes with empty error
        // texts.
        if (!Reussir(QStringLiteral("getEnvironnement"), QStringLiteral("getEnvironnement(%1)").arg(Code)) || index < 0)
            return nullptr;
        return std::make_unique<TEnvironnementFactice>(FPlateforme->Production.Environnements.at(index), FPlateforme);
    }
    std::unique_ptr<ZUBEnvironnement> NouvelEnvironnement() override
    {
        // Written directly, so creation has no scripted failure and does not clear the last error.
        // The new environment joins the list only through setEnvironnement.
        FPlateforme->Journal << QStringLiteral("ZUBProduction.ZUBEnvironnement.Create");
        return std::make_unique<TEnvironnementFactice>(ZUBEnvironnement(), FPlateforme);
    }
    bool setEnvironnement(const ZUBEnvironnement& E) override
    {
        if (!Reussir(QStringLiteral("setEnvironnement"),
                     QStringLiteral("setEnvironnement(%1, %2, %3, %4, %5, %6, %7)")
                         .arg(E.code, E.libelle, E.srvCommun, E.srvData, E.srvCommunZUBPaie, E.srvDataZUBPaie, E.jsnSup)))
            return false;
        // Taken by reference, so the changes below reach the platform's own list.
        QList<ZUBEnvironnement>& liste = FPlateforme->Production.Environnements;
        const int index = Index(E.code);
        // With "A1" and "B2" stored, setting "B2" replaces the entry at position 1 and keeps its
        // place, while "C3" gives -1 and is appended at position 2.
        if (index < 0)
            liste << E;
        else
            liste[index] = E;
        return true;
    }
    bool supprimerEnvironnement(const QString& Code) override
    {
        const int index = Index(Code);
        if (!Reussir(QStringLiteral("supprimerEnvironnement"), QStringLiteral("supprimerEnvironnement(%1)").arg(Code)) || index < 0)
            return false;
        // Entries after the removed one move down by one, so positions obtained earlier no longer
        // match.
        FPlateforme->Production.Environnements.removeAt(index);
        return true;
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, "ZUBProduction", Fichier, Reinitialiser);
    }

private:
    // Has to come before a member sets its own error, since it overwrites FErreur with the
    // scripted failure or with empty texts.
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        FPlateforme->Journal << QStringLiteral("ZUBProduction.") + Appel;
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }
    // Compares codes with case, unlike the log-in. If a code occurs twice the first one is
    // returned, and -1 means none.
    int Index(const QString& Code) const
    {
        const QList<ZUBEnvironnement>& liste = FPlateforme->Production.Environnements;
        for (int i = 0; i < liste.size(); ++i)
            if (liste.at(i).code == Code)
                return i;
        return -1;
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<ZUBProduction> CreerProductionFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TProductionServiceFactice>(std::move(Plateforme));
}

void LireProductionFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    const QJsonObject production = Racine.value(QStringLiteral("production")).toObject();
    Plateforme.Production.Nomade = production.value(QStringLiteral("nomade")).toBool();
    // The order of the array becomes the position used by getEnvironnementPosition. Codes are not
    // checked for duplicates, and an absent field gives an empty string.
    for (const QJsonValue& valeur : production.value(QStringLiteral("environnements")).toArray()) {
        const QJsonObject o = valeur.toObject();
        ZUBEnvironnement e;
        e.code = o.value(QStringLiteral("code")).toString();
        e.libelle = o.value(QStringLiteral("libelle")).toString();
        e.srvCommun = o.value(QStringLiteral("srvCommun")).toString();
        e.srvData = o.value(QStringLiteral("srvData")).toString();
        e.srvCommunZUBPaie = o.value(QStringLiteral("srvCommunZUBPaie")).toString();
        e.srvDataZUBPaie = o.value(QStringLiteral("srvDataZUBPaie")).toString();
        e.jsnSup = o.value(QStringLiteral("jsnSup")).toString();
        Plateforme.Production.Environnements << e;
    }
}
