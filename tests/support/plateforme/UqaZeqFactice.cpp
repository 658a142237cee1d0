// The accounting-exchange service of the scriptable stand-in: the dossiers set up and known, the
// export dates, every call journaled.
#include "UqaClientFactice.h"
#include "UqaZeq.h"

#include <QJsonArray>

namespace {

// Most members go through Reussir, which journals the call, looks for a scripted failure and
// renews FErreur. The dossier code belongs to this object, whereas the known dossiers and the
// export dates belong to the shared platform.
class TLiaisonZEQFactice : public TLiaisonZEQ {
public:
    explicit TLiaisonZEQFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}
    ~TLiaisonZEQFactice() override
    {
        // The end of the link is journaled in this order so that a test can check the release.
        // FPlateforme is still valid here, since members are destroyed after the destructor's
        // body.
        Journaliser(QStringLiteral("Deconnect"));
        Journaliser(QStringLiteral("SupprimerConnexionsEnAttente"));
        // Written straight to the journal because Journaliser would put "ZUBZeq." in front of it.
        FPlateforme->Journal << QStringLiteral("libéré ZUBZeq");
    }

    bool Connecter() override { return Reussir(QStringLiteral("Connect"), QStringLiteral("Connect")); }
    bool DefinirCodeDossier(const QString& CodeDossier) override
    {
        // The code is kept before the outcome is known: even when SetCodeDossier is scripted to
        // fail, the later checks use the new dossier.
        FDossier = CodeDossier;
        return Reussir(QStringLiteral("SetCodeDossier"), QStringLiteral("SetCodeDossier(%1)").arg(CodeDossier));
    }
    bool VerifierZeqActif() override
    {
        // Reussir comes first so that the call is journaled in every case. A false with a message
        // is a scripted failure; a false with an empty message means the dossier is not in the
        // scenario's list.
        return Reussir(QStringLiteral("isZeqConfigure"), QStringLiteral("isZeqConfigure"))
               && FPlateforme->Zeq.Configures.contains(FDossier);
    }
    bool VerifierDossierDansZeq() override
    {
        return Reussir(QStringLiteral("isZeqDossierExiste"), QStringLiteral("isZeqDossierExiste"))
               && FPlateforme->Zeq.Dossiers.contains(FDossier);
    }
    int AjouterCompteZeq(const QString& Code, const QString& Libelle) override
    {
        const bool reussi = Reussir(QStringLiteral("AjouteCompteComptable"),
                                    QStringLiteral("AjouteCompteComptable(%1, %2)").arg(Code, Libelle));
        // The release is journaled after a failed addition too, so the journal shows it on both
        // paths.
        FPlateforme->Journal << QStringLiteral("libéré ZeqCompteComptable");
        return reussi ? 0 : -1;
    }
    bool Appliquer() override { return Reussir(QStringLiteral("Applique"), QStringLiteral("Applique")); }
    int CreerFichierJSON(const QString& Repertoire, const QString& DateDeb, const QString& DateFin, bool AvecPieceJointe) override
    {
        // The boolean result is turned into the integer convention of this method: 0 for success,
        // -1 for failure. No file is written here.
        return Reussir(QStringLiteral("EcrituresComptablesExport"),
                       QStringLiteral("EcrituresComptablesExport(%1, %2, %3, %4)")
                           .arg(Repertoire, DateDeb, DateFin, AvecPieceJointe ? QStringLiteral("true") : QStringLiteral("false")))
                   ? 0
                   : -1;
    }
    QString RecupererExportDate() override
    {
        // A failure gives a null string, which looks the same as a scenario without a date; only
        // the error message tells them apart.
        return Reussir(QStringLiteral("getExportDate"), QStringLiteral("getExportDate")) ? FPlateforme->Zeq.DateExport : QString();
    }
    int EnvoyerExportDate(const QString& DateExport) override
    {
        // The date is replaced only when the call succeeds. RecupererExportDate then returns it,
        // also through another link made on the same platform.
        if (!Reussir(QStringLiteral("setExportDate"), QStringLiteral("setExportDate(%1)").arg(DateExport)))
            return -1;
        FPlateforme->Zeq.DateExport = DateExport;
        return 0;
    }
    QString RecupererDateDernierExport() override
    {
        // This call has no scripted failure and does not touch FErreur, which still describes the
        // call before it.
        Journaliser(QStringLiteral("dateHeureLastExport"));
        return FPlateforme->Zeq.DateDernierExport;
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

private:
    void Journaliser(const QString& Appel) { FPlateforme->Journal << QStringLiteral("ZUBZeq.") + Appel; }
    // Membre is the bare name under which the scenario scripts a failure, and Appel the text with
    // arguments that goes to the journal. For "SetCodeDossier(D1)" the failure is looked up as
    // "SetCodeDossier".
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        Journaliser(Appel);
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    QString FDossier;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<TLiaisonZEQ> CreerLiaisonZEQFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TLiaisonZEQFactice>(std::move(Plateforme));
}

void LireZeqFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    // Missing keys are not errors: without a "zeq" object the lists become empty and the dates
    // null. The four values are overwritten each time, not merged with earlier ones.
    const QJsonObject zeq = Racine.value(QStringLiteral("zeq")).toObject();
    Plateforme.Zeq.Configures = zeq.value(QStringLiteral("configures")).toVariant().toStringList();
    Plateforme.Zeq.Dossiers = zeq.value(QStringLiteral("dossiers")).toVariant().toStringList();
    Plateforme.Zeq.DateExport = zeq.value(QStringLiteral("dateExport")).toString();
    Plateforme.Zeq.DateDernierExport = zeq.value(QStringLiteral("dateDernierExport")).toString();
}
