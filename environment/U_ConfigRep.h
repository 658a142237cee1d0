#pragma once
// One directory configuration of the workstation: the folders, SQL servers, document-management
// settings and flags of one environment, addressed by its number (0 to 99, or -1 for the active
// section "Repertoires"). It reads itself from the environment list, writes itself back into the
// registry through that list, converts itself to and from its one-line text (28 fields separated
// by ";") and exports itself as the key=value connection file that /FICHIERCONFIG= names.
//
// A text field holding ";" cannot be represented in the one-line form: such a configuration is
// refused before anything is written, and a line that cannot be read leaves the object as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TConfigRep {
public:
    TConfigRep() = default;

    int NumConfig = -1;
    QString WinProgramme;
    QString WinAdrSrvDonnees;
    QString WinAdrSrvDossiers;
    QString WinSrvCommunsPaie;
    QString WinSrvDossiersPaie;
    QString WinCommun;
    QString WinCompta;
    QString WinPaie;
    QString WinHolvane;
    QString WinEtats;
    QString WinImages;
    QString WinTransfert;
    QString WinTemporaire;
    QString WinLumvane;
    QString DOSProgramme;
    QString DOSCommun;
    QString DOSCompta;
    QString DOSPaie;
    QString DOSHolvane;
    QString DOSTemporaire;
    QString DOSQuivane;
    QString Libelle;
    QString DocvaneServeur;
    QString DocvaneBase;
    bool DocvaneForcerCodeCabinet = false;
    QString ImageFond;
    bool VerifierMajFtp = false;
    bool WinConfigMaj = false;
    bool WinRecupParamPerso = false;
    bool ConfigRecupereeDepuisGI = false;

    quint8 ProgrammeGed() const { return FProgrammeGed; }
    void SetProgrammeGed(quint8 Valeur) { FProgrammeGed = Valeur; }

    void Lire();
    // Writes the configuration as environment NumConfig; EGestion when a field of the text form
    // holds ";".
    void Enregistrer(bool EstAutoriseRafraichissementListeEnv, bool EstNouveauOuEnSuppression);
    void Supprimer();
    bool Existe() const;
    // The 28-field line; EGestion when a field holds ";".
    QString Texte() const;
    // Reads a line; a line that cannot be read shows "Erreur lors de la lecture des données de
    // l'environnement !" and changes nothing.
    void SetTexte(const QString& Valeur);
    // The same without a message: false, and nothing changed, when the line cannot be read.
    bool LireTexte(const QString& Valeur);
    // The connection file of /FICHIERCONFIG= (TexteFichierConfiguration).
    void Exporter(const QString& Chemin) const;
    // Shows the configuration in the read-only window "Paramètres de connexion".
    void AfficherInfoConfig() const;

    // The root of a new environment's folders (R of the defaults): "melix" under $XDG_DATA_HOME
    // when it is set, else under the home folder.
    static QString RepertoireRacine();

    // The defaults of a new environment (folders under RepertoireRacine, flags cleared); the number,
    // the accounting servers and WinHolvane stay.
    void Initialiser();

private:
    bool NumeroValide() const { return NumConfig >= -1 && NumConfig <= 99; }
    void VerifierSeparateurs() const;

    quint8 FProgrammeGed = 0;
};

// Makes environment Num the active section and records /CONFIG: (after the one-time move of the
// older document-management settings); EGestion for an unknown number.
void ActiverEnvironnement(int Num);
// Adds "/CONFIG:" + Num (the default number for -1) unless the line has one.
void AjouterParametreConfig(int Num);
// The first environment marked as the source of configuration updates; -1 when none.
int NumeroEnvironnementSourceMaj();

// The bytes of a configuration file of /FICHIERCONFIG=: its "Cle=valeur" lines ended with CR LF,
// in UTF-8 with its mark, by which the reader knows it (a file without the mark is read as UTF-8
// when it is valid UTF-8, as Windows-1252 otherwise, as older ones were written): a folder named
// with any letter opens.
QByteArray TexteFichierConfiguration(const QStringList& Lignes);

// The one-time move of the older document-management registry values into every environment.
class TTransfertConfigGED {
public:
    void Executer();
};
