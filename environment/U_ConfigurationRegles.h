#pragma once
// The rules of the workstation configuration dialog that need no window: what a folder field may
// hold, whether a temporary folder lies on a local disk, the pairs of SQL servers, the names of
// environments, the data root and its propagation, and the enabling of the "Tester" buttons.
// The dialog (environment/widgets) asks its questions and shows its warnings around them.

#include <QString>
#include <QStringList>

// The fields of the dialog as the user typed them.
struct TSaisieConfiguration {
    QString RepProgrammes;
    QString RepSpecProgrammes;
    QString RepRacineDonnees;
    QString RepCommuns;
    QString RepCompta;
    QString RepPaie;
    QString FondEcran;
    QString RepEtats;
    QString RepImages;
    QString RepTemporaire;
    QString RepTransfert;
    QString RepLumvane;
    QString ServeurSQLCommuns;
    QString ServeurSQLDossiers;
    QString SrvSQLCommunsPaie;
    QString SrvSQLDossiersPaie;
    QString UqaClientServeur;
    QString UqaClientBase;
    QString DOSProgramme;
    QString DOSResident;
    QString DOSCompta;
    QString DOSPaie;
    QString DOSHolvane;
    QString DOSTemporaire;
    QString DOSQuivane;
    bool ActiverGed = false;
    bool ForcerCodeCabinet = false;
    bool VerifierMajFtp = false;
    bool ConfigMAJ = false;
    bool RecupParamPerso = false;
};

class TConfigRep;

class ConfigurationRegles {
public:
    ConfigurationRegles() = delete;

    // The fields showing a configuration, and the configuration taking the fields (the programs
    // and states folders only when Msix is false).
    static TSaisieConfiguration Afficher(const TConfigRep& Config);
    static void Recuperer(const TSaisieConfiguration& Saisie, bool Msix, TConfigRep& Config);

    // The mandatory folders are filled: the programs folder (unless a specific programs folder is
    // set or the program runs under MSIX), the commons and accounting folders.
    static bool ChampsObligatoiresRemplis(const TSaisieConfiguration& Saisie, bool Msix);
    // A drive letter and a colon, a network share ("\\serveur\partage") or a local absolute path.
    static bool AUnLecteur(const QString& Chemin);
    // An address and a port: the text without its "." and ":" is an integer.
    static bool EstAdresseEtPort(const QString& Texte);
    // A folder field may hold that text (empty passes); Transfert accepts an address and a port.
    static bool CheminValide(const QString& Texte, bool Transfert = false);
    // "%localAppData%" (any case), first occurrence, replaced by the parent of the temporary folder.
    static QString RemplacerCheminLocal(const QString& Texte, const QString& DossierTemporaire);

    // Whether a file system type (statfs f_type) is a local disk: network and remote file systems
    // are not.
    static bool TypeSystemeFichiersLocal(unsigned long Type);
    // Whether the folder (or its nearest existing parent) lies on a local disk; a Windows path the
    // path layer does not map is not local.
    static bool EstDisqueLocal(const QString& Chemin);

    // The empty text when the pair is acceptable, else the warning.
    static QString ControlerPaireServeurs(const QString& Communs, const QString& Dossiers);
    // "localhost" or "127." at the start, any case.
    static bool EstBoucleLocale(const QString& Serveur);
    // The warning of the GED parameters, empty when they are acceptable.
    static QString ControlerParametresGED(const QString& Serveur, const QString& Base, bool ActiverGed);
    // The warning refusing a label, empty when the label may be used: Libelles are the labels of
    // the list (the displayed one included).
    static QString ControlerNomEnvironnement(const QString& Libelle, const QStringList& Libelles);

    // The folders a firm's environment needs, checked where this workstation reaches them: the
    // programs folder holds "Base" (the structures of the firm's databases), the commons folder
    // "C_COMMUN.MDB" (an empty one is prepared from the default environment's), the accounting
    // folder exists. SurFichiers: no data server, so the commons are files.
    enum class TRepertoireCabinet { Programmes, Communs, Compta };
    // What the user must mend about the folder, named with Libelle ("des communs"...); empty when
    // nothing, or when the path names a drive or share this workstation does not map.
    static QString ControlerRepertoireCabinet(TRepertoireCabinet Nature, const QString& Libelle, const QString& Chemin,
                                              bool SurFichiers);

    // The parent folder of the commons folder with a trailing "\"; empty without commons folder.
    static QString CalculerRacineDonnees(const QString& RepCommuns);
    // The new data root taken by every folder field: the old root replaced (any case) in a filled
    // field, the new root and a default sub-folder in an empty one. A root of this workstation
    // ("/...") is joined with "/", a Windows one with "\".
    static void PropagerRacineDonnees(TSaisieConfiguration& Saisie, const QString& Ancienne, QString Nouvelle, bool Msix);

    // Two server texts name the same server when the parts before their first ":" are equal (trimmed,
    // any case).
    static bool MemeServeur(const QString& A, const QString& B);
    static QString Hote(const QString& Serveur);
    // The port of a server text, "3306" when it has none.
    static QString Port(const QString& Serveur);
    // The user may change the installation settings: the effective user is root or belongs to the
    // group named by GroupeAdministrateurs of HKLM SOFTWARE\Orvane\Production.
    static bool EstAdministrateur();

    // A "Tester" button is enabled when the text differs (trimmed, upper-cased) from the last tested.
    static bool TesterActif(const QString& Texte, const QString& Courant);
};
