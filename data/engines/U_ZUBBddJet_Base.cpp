// The database side of ZUBBddJet: the file engine, database objects on the Jet engine and the
// compaction of an open database.

#include "U_ZUBBddJet.h"

#include "CheminWindows.h"
#include "TAttente.h"
#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBChemin.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurDAO.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"

namespace {

// The first column of the first row of a query on the database.
Variant LireValeur(TZUBDataBase& Base, const QString& Requete)
{
    TZUBQuery requete;
    requete.SetDataBase(&Base);
    requete.SetSQL(Requete);
    requete.Open();
    const Variant valeur = requete.Fields(0).Value();
    requete.Close();
    return valeur;
}

// The version table keeps only its highest version, in one transaction block.
void ReduireTableVersion(TZUBDataBase& Base, TZUBMoteurJet& Moteur)
{
    const QString table = Base.NomTableVersion();
    TStringList tables;
    Moteur.ObtenirListeTables(tables);
    if (tables.IndexOf(table) < 0)
        return;
    if (LireValeur(Base, QStringLiteral("SELECT COUNT(*) AS NB FROM ") + table).AsInteger() <= 1)
        return;
    const Variant maximum = LireValeur(Base, QStringLiteral("SELECT MAX(VER_NUM) AS MAX_NUM FROM ") + table);
    // Rows without a number give no version to keep: they are left as they are.
    if (maximum.IsNull())
        return;
    TZUBBlocTransactionnel bloc(Base);
    Moteur.EnvoyerRequete(QStringLiteral("DELETE * FROM ") + table);
    Moteur.EnvoyerRequete(QStringLiteral("INSERT INTO %1 (VER_NUM) VALUES (%2)")
                              .arg(table, QString::number(maximum.AsInteger())));
    bloc.Valider();
}

// Puts the database back in the state it had before a failed compaction; a failure here is
// reported, so that the compaction's own failure reaches the caller.
void Reconnecter(TZUBDataBase& Base, bool Connectee) noexcept
{
    try {
        if (Connectee && !Base.Connected())
            Base.Open();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QString::fromUtf8(e.what()));
    }
}

} // namespace

std::unique_ptr<TMoteurDAO> ZUBBddJet::CreerMoteur()
{
    // The engine version follows the provider of the connection strings.
    const bool jet4 = FormatChaineConnexionJet().contains(FormatChaineConnexionJetInitial());
    auto moteur = std::make_unique<TMoteurDAO>(jet4 ? QStringLiteral("DAO.DBEngine.36") : QStringLiteral("DAO.DBEngine.120"));
    // shared fixed name: the packaged engine's workgroup file, which the engine reads there.
    if (ZUBSysteme::EstExecutionMSIX())
        moteur->SystemDB = CheminWindows::Joindre(ZUBChemin::GetCheminTemp(), QStringLiteral("system.mdw"));
    return moteur;
}

std::unique_ptr<TZUBDataBase> ZUBBddJet::CreerConnexion(const QString& SrcConnexion, const QString& MdpConnexion,
                                                         const QString& RepBase, const QString& NomFicStruct,
                                                         bool Connecter)
{
    auto base = std::make_unique<TZUBDataBase>();
    base->SetRepertoireStructure(RepBase);
    base->CreerMoteur(TTypeMoteurZUB::Jet);
    auto& moteur = dynamic_cast<TZUBMoteurJet&>(*base->Moteur());
    moteur.SetMotDePasse(MdpConnexion);
    moteur.SetSource(SrcConnexion);
    const QString nomBase = ZUBFichier::ExtraireNomSansExtension(ZUBBddJetFichiers::NomFichier(SrcConnexion));
    base->SetNomFichierStruct(NomFicStruct.isEmpty() ? QStringLiteral("DB_%1.STRUCT").arg(nomBase) : NomFicStruct);
    if (Connecter)
        base->Open();
    return base;
}

void ZUBBddJet::CompacterBase(TZUBDataBase& Base, const QString& MotDePasse)
{
    auto* moteur = dynamic_cast<TZUBMoteurJet*>(Base.Moteur());
    if (!moteur)
        throw EDatabaseError(QStringLiteral("La base de données \"%1\" n'est pas une base Access : compactage impossible !")
                                 .arg(Base.DatabaseName()));
    const bool connectee = Base.Connected();
    try {
        Base.Close();
        CompacterBase(moteur->Source(), MotDePasse);
        if (!MotDePasse.isEmpty())
            moteur->SetMotDePasse(MotDePasse);
        Base.Open();
        ReduireTableVersion(Base, *moteur);
        Base.Close();
    } catch (...) {
        Base.Close();
        Reconnecter(Base, connectee);
        throw;
    }
    if (connectee)
        Base.Open();
}

bool ZUBBddJet::CompacterBaseAvecAttente(TZUBDataBase& Base, const QString& MotDePasse)
{
    bool succes = false;
    TAttente attente;
    attente.SurTraitement = [&](TAttente*) {
        succes = true;
        try {
            CompacterBase(Base, MotDePasse);
        } catch (const std::exception& e) {
            succes = false;
            ZUBLog::Signaler(QString::fromUtf8(e.what()));
        }
    };
    const auto* moteur = dynamic_cast<const TZUBMoteurJet*>(Base.Moteur());
    const QString source = moteur ? moteur->Source() : Base.DatabaseName();
    attente.SetTexte(QStringLiteral("Compactage de la base \"%1\"...").arg(ZUBBddJetFichiers::NomFichier(source)));
    attente.Executer();
    return succes;
}
