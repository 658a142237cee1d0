#pragma once
// The applications a dossier uses, recorded in DOS_APPLI of its commons row as one letter each
// ("C" accounting and statements, "I" fixed assets, "P" payroll, "O" review): reading and writing
// that text, recomputing it from the dossier's folders, and the checks and steps of deleting one
// application's data or a whole dossier. Main thread.
//
// A dossier's deletion removes its commons rows in one block first, the DOSSIER row with them, and
// only then its files and server schemas: a failure before the block ends leaves the dossier whole,
// and a file or schema that cannot be removed afterwards is reported, never left behind silently.

#include "U_Appli.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

enum TZUBEtatSupprDossier {
    aesdOk,
    aesdErrDosCabinet,
    aesdErrDosPubCompta,
    aesdAbandonVerouilleCompta,
    aesdErrDosPubPaie,
    aesdAbandonVerouillePaie,
};

class ZUBDossier {
public:
    ZUBDossier() = delete;

    // ---- letters
    // DOS_APPLI of the dossier's row; EGestion "Dossier "X" non trouvé !" without a row.
    static QString ObtenirChaineApplisDepuisCodeDos(const QString& CodeCab, const QString& CodeDos);
    // "C" gives aCompta (statements share its letter); another letter raises EZUBException.
    static TListeAppli ObtenirAppliDepuisCodeAppli(QChar CodeAppli);
    static TAppli ObtenirApplisDepuisChaineApplis(const QString& ChaineApplis);
    static TAppli ObtenirApplisDepuisCodeDos(const QString& CodeCab, const QString& CodeDos);
    // The letters of the members aCompta to aORI, in that order (statements write "C" again); the
    // applications without a letter are left out.
    static QString ChaineApplis(TAppli Applis);
    // The first of aCompta to aORI whose commons are open; EZUBException when none is.
    static TListeAppli ObtenirAppliEnCours();

    // ---- predicates (without codes: the open firm and dossier)
    static bool PossedeCompta(const QString& CodeCab, const QString& CodeDos);
    static bool PossedeCompta();
    static bool PossedePaie(const QString& CodeCab, const QString& CodeDos);
    static bool PossedePaie();
    // The client platform's own payroll holds a base for the address code; answered by the
    // platform layer once installed (DefinirPossedeZUBPaie), false before.
    static bool PossedeZUBPaie(const QString& CodeAdr);
    using TPossedeZUBPaie = std::function<bool(const QString& CodeAdr)>;
    // Installed where the programs start; nullptr removes it.
    static void DefinirPossedeZUBPaie(TPossedeZUBPaie Reponse);
    // The dossier has accounting and is the firm's own accounting dossier (CAB_DOS_CODE).
    static bool EstCodeDossierCabinetComptable(const QString& CodeCab, const QString& CodeDos);

    // ---- recomputing
    static void MettreAJourApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli Applis);
    // From the dossier's folders under RepCompta and RepPaie and the installed applications;
    // written when it differs from ApplisOri or is empty.
    static void SynchroniserApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli ApplisOri);
    static void SynchroniserApplisDossiers();
    // Empties PAR_CABDOS in the databases of dossier D (payroll files, then accounting); the Jet
    // password is the dossier one when dossier E carries a password. The accounting step's
    // answer, or the payroll's alone; false with neither application.
    static bool ReinitialiserDuParCabDos(TAppli Applis, const QString& CabE, const QString& DosE, const QString& CabD,
                                         const QString& DosD);

    // ---- deletion
    static TZUBEtatSupprDossier ControlerPossibiliteSuppressionDonnees(const QString& CodeCab, const QString& CodeDos,
                                                                      TListeAppli Appli);
    static TZUBEtatSupprDossier ControlerPossibiliteSuppressionDossier(const QString& CodeCab, const QString& CodeDos);
    // Removes the application's stale Jet lock files of the dossier; false when one stays.
    static bool SupprimerVerrousDossier(const QString& CodeCab, const QString& CodeDos, TListeAppli Appli);
    // Deletes the application's files and adds to Requete the statements dropping its schemas on
    // the dossiers server; what cannot be removed is added to Restes.
    static void SupprimerDonnees(const QString& CodeCab, const QString& CodeDos, QStringList& Requete, TListeAppli Appli,
                                 QStringList& Restes);
    // The check, then the application's data (the whole dossier when it is its only application).
    static TZUBEtatSupprDossier SupprimerDonneesAppli(const QString& CodeCab, const QString& CodeDos, TListeAppli Appli);
    // The checks of every application, the commons rows in one block, then files and schemas; a
    // file or schema left behind is reported in a warning and the error report.
    static TZUBEtatSupprDossier Supprimer(const QString& CodeCab, const QString& CodeDos);
    // The payroll schemas of the dossier among Schemas: the dossier's prefix followed by exactly a
    // four-digit vintage (those of dossier DUPO are not those of DUP).
    static QStringList SchemasPaieDossier(const QString& CodeDos, const QStringList& Schemas);
};

// The applications of a dossier of the open firm's commons.
TAppli ObtenirApplisDossier(const QString& CabCode, const QString& DosCode);
