// The SQL tools of the scriptable stand-in: the databases of the scenario, backups kept by file
// name, every call journaled.
#include "UqaClientFactice.h"
#include "UqaOutilsSql.h"

#include <QJsonObject>
#include <QVariant>

namespace {

// Serves ZUBOutilsSql from the database list and backup map of the shared platform, so what one
// instance changes is visible to another built on the same platform. Members that act on databases
// pass through Reussir first, then check or change the state, so a call that fails leaves
// databases and backups as they were.
class TServiceOutilsSqlFactice : public ZUBOutilsSql {
public:
    explicit TServiceOutilsSqlFactice(std::shared_ptr<TPlateformeFactice> Plateforme) : FPlateforme(std::move(Plateforme)) {}
    ~TServiceOutilsSqlFactice() override { FPlateforme->Journal << QStringLiteral("libéré ZUBOutilsSql"); }

    // The second argument is neither checked nor journaled; only a scripted failure makes this
    // return false.
    bool ConnectMaintenance(const QString& Utilisateur, const QString&, const QString& Adresse) override
    {
        return Reussir(QStringLiteral("ConnectMaintenance"), QStringLiteral("ConnectMaintenance(%1, %2)").arg(Utilisateur, Adresse));
    }
    bool isBaseExiste(const QString& NomBase) override
    {
        // An absent database gives false with empty error texts, because Reussir has just cleared
        // them; Existe would fill them.
        return Reussir(QStringLiteral("isBaseExiste"), QStringLiteral("isBaseExiste(%1)").arg(NomBase))
               && FPlateforme->OutilsSql.Bases.contains(NomBase);
    }
    bool Sauvegarde(const ZUBFiltreSauvegarde& Filtre) override
    {
        if (!Reussir(QStringLiteral("Sauvegarde"), QStringLiteral("Sauvegarde(%1, %2, %3)").arg(Filtre.nomBase, Filtre.repertoire, Filtre.fichier))
            || !Existe(Filtre.nomBase))
            return false;
        // The key is directory, slash, file name: "D:/sav" and "a.bak" give "D:/sav/a.bak".
        // Restaure looks up its fichier unchanged, so it has to receive that full path.
        FPlateforme->OutilsSql.Sauvegardes.insert(Filtre.repertoire + QLatin1Char('/') + Filtre.fichier, Filtre.nomBase);
        return true;
    }
    bool Restaure(const ZUBFiltreRestauration& Filtre) override
    {
        if (!Reussir(QStringLiteral("Restaure"), QStringLiteral("Restaure(%1, %2)").arg(Filtre.nomBase, Filtre.fichier)))
            return false;
        if (!FPlateforme->OutilsSql.Sauvegardes.contains(Filtre.fichier)) {
            FErreur = {QStringLiteral("Sauvegarde introuvable"),
                       QStringLiteral("La sauvegarde \"%1\" est introuvable.").arg(Filtre.fichier)};
            return false;
        }
        // The database name kept with the backup is not compared, so a backup can be restored
        // under another name. The test avoids a second entry when the base is already there.
        if (!FPlateforme->OutilsSql.Bases.contains(Filtre.nomBase)) FPlateforme->OutilsSql.Bases << Filtre.nomBase;
        return true;
    }
    bool supprime(const QString& NomBase) override
    {
        if (!Reussir(QStringLiteral("supprime"), QStringLiteral("supprime(%1)").arg(NomBase)) || !Existe(NomBase))
            return false;
        // Backups of the base stay in the map, so it can still be restored afterwards.
        FPlateforme->OutilsSql.Bases.removeAll(NomBase);
        return true;
    }
    QString GetMessageErreur() const override { return FErreur.Court; }
    QString GetMessageErreurComplet() const override { return FErreur.Complet; }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return DefinirTraceFactice(*FPlateforme, NomClasse, Fichier, Reinitialiser);
    }

private:
    bool Reussir(const QString& Membre, const QString& Appel)
    {
        FPlateforme->Journal << QStringLiteral("ZUBOutilsSql.") + Appel;
        const TEchecFactice* echec = FPlateforme->Echec(Membre);
        FErreur = echec ? *echec : TEchecFactice{};
        return !echec;
    }
    // Must run after Reussir, which would wipe the error set here. Names are compared with case.
    bool Existe(const QString& NomBase)
    {
        if (FPlateforme->OutilsSql.Bases.contains(NomBase))
            return true;
        FErreur = {QStringLiteral("Base inconnue"), QStringLiteral("La base \"%1\" n'existe pas sur le serveur.").arg(NomBase)};
        return false;
    }

    const std::shared_ptr<TPlateformeFactice> FPlateforme;
    TEchecFactice FErreur;
};

} // namespace

std::unique_ptr<ZUBOutilsSql> CreerOutilsSqlFactice(std::shared_ptr<TPlateformeFactice> Plateforme)
{
    return std::make_unique<TServiceOutilsSqlFactice>(std::move(Plateforme));
}

// A missing "outilsSql" or "bases" leaves the list empty.
void LireOutilsSqlFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme)
{
    const QJsonObject outils = Racine.value(QStringLiteral("outilsSql")).toObject();
    Plateforme.OutilsSql.Bases = outils.value(QStringLiteral("bases")).toVariant().toStringList();
}
