// The connection's service login, trace, dossier and firm objects, accounting-automation dossiers
// and the closing of its connections: what the program asks, handed to the library's members.
#include "UqaClient.h"

// The library's answer is returned as it stands: false means the login did not succeed, and no
// reason is given here.
bool TIConnexionBase::ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                       const QString& NomBase)
{
    return ConnectService(Utilisateur, MotDePasse, Adresse, NomBase);
}

// A new file each time: the trace of this connection starts afresh.
void TIConnexionBase::ActiverLog(const QString& CheminFichier)
{
    DefinirFichierTrace(CheminFichier, true);
}

std::unique_ptr<Dossier> TIConnexionBase::RecupererDossierComplet(const QString& AdrCode)
{
    // Ownership passes to the caller, who must test for null before using the dossier.
    return getDossier(AdrCode);
}

std::unique_ptr<Dossier> TIConnexionBase::RecupererDossierCabinet(const QString& CodeSociete)
{
    return LireDossierCabinet(CodeSociete);
}

std::unique_ptr<Societe> TIConnexionBase::GetCabinetParCodeDossier(const QString& CodeDossier)
{
    // The two names differ only by the case of their first letter: this calls the library's
    // member, not itself.
    return getCabinetParCodeDossier(CodeDossier);
}

bool TIConnexionBase::DossierExiste(const QString& AdrCode)
{
    return isDossierExiste(AdrCode);
}

bool TIConnexionBase::VerifierPresenceCabinet(const QString& CodeSociete)
{
    return LirePresenceCabinet(CodeSociete);
}

QList<TypeIDossier> TIConnexionBase::ListeDossiersJFE()
{
    // Going through LireListe fills the firm of each record but leaves NumeroCompte empty, as this
    // is not a portfolio list. Product 0 is passed without ProduitValide, which would throw on it.
    return LireListe(TListeDossiersUqa::JFE, 0, QString(), QString(), 0);
}

bool TIConnexionBase::AvacActif(const QString& AdrCode)
{
    return IsAvac(AdrCode);
}

int TIConnexionBase::NbDossiersAVAC()
{
    // The count comes from its own library call, separate from the one behind DossiersAVAC.
    return getNbDossiersAVAC();
}

QStringList TIConnexionBase::DossiersAVAC()
{
    return RecupererCodesDossiersAVAC();
}

void TIConnexionBase::SupprimerAncienParamZUBAVAC()
{
    SupprimerParamAVAC();
}

void TIConnexionBase::FermerConnexions()
{
    // The five steps run unconditionally and in this order, with no result tested. An exception
    // thrown by one would skip those after it.
    Deconnect();
    SupprimerConnexionsEnAttente();
    SupprimerConnexionUqaEnAttente();
    DeconnectMaintenance();
    SupprimerConnexionSystemeEnAttente();
}

// ---- the library without these members
bool TIConnexionBase::Connect(const QString&, const QString&, const QString&, const QString&)
{
    // Without a real library the login simply fails; nothing is thrown.
    return false;
}

bool TIConnexionBase::isConnexionNomade() const
{
    return false;
}

bool TIConnexionBase::ConnectService(const QString&, const QString&, const QString&, const QString&)
{
    return false;
}

std::unique_ptr<Dossier> TIConnexionBase::getDossier(const QString&)
{
    return nullptr;
}

std::unique_ptr<Dossier> TIConnexionBase::LireDossierCabinet(const QString&)
{
    return nullptr;
}

std::unique_ptr<Societe> TIConnexionBase::getCabinetParCodeDossier(const QString&)
{
    return nullptr;
}

bool TIConnexionBase::isDossierExiste(const QString&)
{
    // DossierExiste therefore answers false for each code, with no distinction between an unknown
    // dossier and a library that cannot tell.
    return false;
}

bool TIConnexionBase::LirePresenceCabinet(const QString&)
{
    return false;
}

bool TIConnexionBase::IsAvac(const QString&)
{
    return false;
}

int TIConnexionBase::getNbDossiersAVAC()
{
    // Agrees with the empty list returned by RecupererCodesDossiersAVAC below.
    return 0;
}

QStringList TIConnexionBase::RecupererCodesDossiersAVAC()
{
    return {};
}

void TIConnexionBase::SupprimerParamAVAC() {}
// This and the four closing members after it do nothing, so FermerConnexions can be called even
// when no connection was opened.
void TIConnexionBase::Deconnect() {}
void TIConnexionBase::SupprimerConnexionsEnAttente() {}
void TIConnexionBase::SupprimerConnexionUqaEnAttente() {}
void TIConnexionBase::DeconnectMaintenance() {}
void TIConnexionBase::SupprimerConnexionSystemeEnAttente() {}
