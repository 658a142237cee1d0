// One directory configuration, its text form and its export.
#include "U_ConfigRep.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "F_Configuration.h"
#include "U_EnvironnementZUB.h"
#include "U_OuvertureDossier.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "Registre.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Removes every trailing separator of either kind, so "D:\Commun\/" gives "D:\Commun" and an empty
// path stays empty. Enregistrer passes its folders and servers through here, so that one folder is
// not recorded in two spellings.
QString SansDelimiteurFinal(QString Chemin)
{
    while (Chemin.endsWith(u'\\') || Chemin.endsWith(u'/'))
        Chemin.chop(1);
    return Chemin;
}

// A non-empty value changes two methods: Lire takes the shared parameters first and skips the
// check of the number, and Enregistrer writes nothing.
bool FichierConfigDonne()
{
    return !ZUBParametre::Lire(QStringLiteral("/FICHIERCONFIG")).isEmpty();
}

// LireTexte takes only the exact text "TRUE" as true, so the flags written by Texte depend on both
// sides keeping the same spelling.
QString BooleenJet(bool Valeur)
{
    return ZUBValSQLJet::Booleen(Valeur);
}

} // namespace

QString TConfigRep::RepertoireRacine()
{
    // Under the user's home, never beside the program: a build tree or a system folder is no place
    // for a firm's data, and a user may write there.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is not an absolute path, so it falls back
    // to the home folder just as a relative value does.
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath();
    return CheminWindows::Joindre(QDir::cleanPath(base), QStringLiteral("melix"));
}

void TConfigRep::Initialiser()
{
    // As an MSIX package the folders get no default at all: each one is left empty, and the root
    // is not even computed.
    const bool msix = ZUBSysteme::EstExecutionMSIX();
    const QString r = msix ? QString() : RepertoireRacine();
    const auto sous = [&](const char* Nom) { return msix ? QString() : CheminWindows::Joindre(r, QString::fromLatin1(Nom)); };
    // The program folder the firm maker fills (its Base folder), so that a firm made at the root
    // opens with these defaults.
    WinProgramme = sous("Programme");
    WinCommun = sous("Commun");
    WinCompta = sous("Donnees");
    WinPaie = sous("Paie");
    WinEtats = sous("Etats");
    WinImages = msix ? QString() : CheminWindows::Joindre(CheminWindows::Joindre(r, QStringLiteral("Etats")), QStringLiteral("Bmp"));
    WinTransfert = sous("Transfert");
    WinLumvane = msix ? QString() : QStringLiteral("C:\\WLumvane");
    // Built from WinImages, so it has to come after the line that sets that folder.
    ImageFond = msix ? QString() : CheminWindows::Joindre(WinImages, QStringLiteral("orvane.jpg"));
    // Outside MSIX the two payroll servers keep whatever the object held, as the accounting
    // servers do in both cases.
    if (msix) {
        WinSrvCommunsPaie.clear();
        WinSrvDossiersPaie.clear();
    }
    WinTemporaire.clear();
    DOSProgramme.clear();
    DOSCommun.clear();
    DOSCompta.clear();
    DOSPaie.clear();
    DOSHolvane.clear();
    DOSTemporaire.clear();
    DOSQuivane.clear();
    Libelle.clear();
    DocvaneServeur.clear();
    DocvaneBase.clear();
    WinConfigMaj = false;
    WinRecupParamPerso = false;
    DocvaneForcerCodeCabinet = false;
    VerifierMajFtp = false;
    ConfigRecupereeDepuisGI = false;
    FProgrammeGed = 0;
}

// Fills the object in layers, each written over the one before: the defaults, then the shared
// parameters when /FICHIERCONFIG is given, then the environment of this number from the list. A
// field that no layer sets keeps its earlier value, which matters when one object is read twice.
void TConfigRep::Lire()
{
    Initialiser();
    if (FichierConfigDonne()) {
        const TParametrageCommun& p = ParametrageCommun();
        WinProgramme = p.RepProgramme;
        WinAdrSrvDonnees = p.WinAdrSrvDonnees;
        WinCommun = p.RepCommun;
        WinCompta = p.RepCompta;
        WinPaie = p.RepPaie;
        WinEtats = p.RepEtat;
        WinImages = p.RepCheminImages;
        WinTransfert = p.RepTransfert;
        WinTemporaire = p.RepTemporaire;
        WinLumvane = p.RepLumvane;
        DocvaneServeur = p.UqaClientSQLServeur;
        DocvaneBase = p.UqaClientSQLBase;
        ImageFond = p.ImageFond;
        // Initialiser leaves this server alone, so without this line the value of an earlier
        // reading would remain.
        WinAdrSrvDossiers.clear();
        FProgrammeGed = p.ProgrammeGed;
    } else if (!NumeroValide())
        throw EGestion(QStringLiteral("Le numéro d'environnement \"%1\" demandé n'est pas correct !").arg(NumConfig));
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    // With no environment listed, the defaults or the shared parameters just read stand as the
    // result.
    if (environnements.ListeEnvironnements().isEmpty())
        return;
    const TZUBEnvironnement e = environnements.RecupererEnvironnement(QString::number(NumConfig));
    WinProgramme = e.WinProgramme;
    WinCommun = e.WinCommun;
    WinCompta = e.WinCompta;
    WinPaie = e.WinPaie;
    WinEtats = e.WinEtats;
    WinImages = e.WinImages;
    WinTransfert = e.WinTransfert;
    WinTemporaire = e.WinTemporaire;
    WinLumvane = e.WinLumvane;
    DOSProgramme = e.DOSProgramme;
    DOSCommun = e.DOSCommun;
    DOSCompta = e.DOSCompta;
    DOSPaie = e.DOSPaie;
    DOSHolvane = e.DOSHolvane;
    DOSTemporaire = e.DOSTemporaire;
    DOSQuivane = e.DOSQuivane;
    Libelle = e.Libelle;
    DocvaneServeur = e.DocvaneServeur;
    DocvaneBase = e.DocvaneBase;
    WinAdrSrvDonnees = e.SrvSQLCommuns;
    WinAdrSrvDossiers = e.SrvSQLDossiers;
    WinSrvCommunsPaie = e.SrvSQLCommunsPaie;
    WinSrvDossiersPaie = e.SrvSQLDossiersPaie;
    ImageFond = e.ImageDeFond;
    ConfigRecupereeDepuisGI = e.EstDeployeDansUqaClient;
    // An environment labelled as not available still hands over its folders and servers, but its
    // four option flags are forced to false and its document-management program to 0, whatever the
    // record says.
    const bool disponible = e.Libelle != QLatin1String(LibelleEnvNonDisponible);
    WinConfigMaj = disponible && e.WinConfigMaj;
    WinRecupParamPerso = disponible && e.WinRecupParamPerso;
    DocvaneForcerCodeCabinet = disponible && e.DocvaneForcerCodeCabinet;
    VerifierMajFtp = disponible && e.VerifierMiseAJour;
    FProgrammeGed = disponible ? static_cast<quint8>(e.ProgrammeGED) : 0;
}

// Covers the 22 text fields that Texte writes, each with the name shown in the message, and stops
// at the first one at fault. A text field added to Texte must be added here too, or a ";" inside
// it would shift every later field when the line is read back. The dossier server and the two
// payroll servers are not part of that line and so are not checked.
void TConfigRep::VerifierSeparateurs() const
{
    const QList<std::pair<const char*, const QString*>> champs = {
        {"Libelle", &Libelle},          {"WinProgramme", &WinProgramme}, {"WinAdrSrvDonnees", &WinAdrSrvDonnees},
        {"WinCommun", &WinCommun},      {"WinCompta", &WinCompta},       {"WinPaie", &WinPaie},
        {"WinHolvane", &WinHolvane},    {"WinEtats", &WinEtats},         {"WinImages", &WinImages},
        {"WinTransfert", &WinTransfert}, {"WinTemporaire", &WinTemporaire}, {"WinLumvane", &WinLumvane},
        {"DOSProgramme", &DOSProgramme}, {"DOSCommun", &DOSCommun},     {"DOSCompta", &DOSCompta},
        {"DOSPaie", &DOSPaie},          {"DOSHolvane", &DOSHolvane},     {"DOSTemporaire", &DOSTemporaire},
        {"DOSQuivane", &DOSQuivane},    {"DocvaneServeur", &DocvaneServeur}, {"DocvaneBase", &DocvaneBase},
        {"ImageFond", &ImageFond}};
    for (const auto& [nom, valeur] : champs)
        if (valeur->contains(u';'))
            throw EGestion(QStringLiteral("Le caractère \";\" n'est pas autorisé dans \"%1\" (%2) !")
                               .arg(QString::fromLatin1(nom), *valeur));
}

void TConfigRep::Enregistrer(bool EstAutoriseRafraichissementListeEnv, bool)
{
    // Three cases return silently, so a caller cannot tell from the return that nothing was
    // written: a label of an unavailable environment, a configuration that came from
    // /FICHIERCONFIG, and a number outside -1 to 99. The label is let through for -1 because
    // ActiverEnvironnement copies the chosen environment, label included, into the active section.
    if ((Libelle == QLatin1String(LibelleEnvNonDisponible) && NumConfig != -1) || FichierConfigDonne() || !NumeroValide())
        return;
    // Comes before the record is built, so a refused field leaves the stored environment
    // untouched.
    VerifierSeparateurs();
    const bool msix = ZUBSysteme::EstExecutionMSIX();
    TZUBEnvironnement e;
    e.Numero = QString::number(NumConfig);
    e.Libelle = Libelle;
    e.SrvSQLCommuns = SansDelimiteurFinal(WinAdrSrvDonnees);
    e.SrvSQLDossiers = SansDelimiteurFinal(WinAdrSrvDossiers);
    e.SrvSQLCommunsPaie = SansDelimiteurFinal(WinSrvCommunsPaie);
    e.SrvSQLDossiersPaie = SansDelimiteurFinal(WinSrvDossiersPaie);
    e.WinCommun = SansDelimiteurFinal(WinCommun);
    e.WinCompta = SansDelimiteurFinal(WinCompta);
    e.WinPaie = SansDelimiteurFinal(WinPaie);
    e.WinImages = SansDelimiteurFinal(WinImages);
    e.WinTransfert = SansDelimiteurFinal(WinTransfert);
    e.WinTemporaire = SansDelimiteurFinal(WinTemporaire);
    e.WinLumvane = SansDelimiteurFinal(WinLumvane);
    e.DOSProgramme = SansDelimiteurFinal(DOSProgramme);
    e.DOSCommun = SansDelimiteurFinal(DOSCommun);
    e.DOSCompta = SansDelimiteurFinal(DOSCompta);
    e.DOSPaie = SansDelimiteurFinal(DOSPaie);
    e.DOSHolvane = SansDelimiteurFinal(DOSHolvane);
    e.DOSTemporaire = SansDelimiteurFinal(DOSTemporaire);
    e.DOSQuivane = SansDelimiteurFinal(DOSQuivane);
    e.WinHolvane = WinHolvane;
    // Under MSIX the program and report folders are not copied, and the record keeps the values it
    // was created with.
    if (!msix) {
        e.WinProgramme = SansDelimiteurFinal(WinProgramme);
        e.WinEtats = SansDelimiteurFinal(WinEtats);
    }
    e.WinConfigMaj = WinConfigMaj;
    e.WinRecupParamPerso = WinRecupParamPerso;
    e.ProgrammeGED = FProgrammeGed;
    e.DocvaneServeur = DocvaneServeur;
    e.DocvaneBase = DocvaneBase;
    e.DocvaneForcerCodeCabinet = DocvaneForcerCodeCabinet;
    e.ImageDeFond = ImageFond;
    e.VerifierMiseAJour = VerifierMajFtp;
    e.EstDeployeDansUqaClient = ConfigRecupereeDepuisGI;
    TEnvironnementZUB::ObtenirInstance().AffecterEnvironnementBDR(e, EstAutoriseRafraichissementListeEnv);
}

void TConfigRep::Supprimer()
{
    TEnvironnementZUB::ObtenirInstance().SupprimerEnvironnement(NumConfig);
}

bool TConfigRep::Existe() const
{
    return TEnvironnementZUB::ObtenirInstance().Existe(QString::number(NumConfig));
}

QString TConfigRep::Texte() const
{
    VerifierSeparateurs();
    // The position of each field is the format: LireTexte reads the same places by index, for
    // example 12 for WinConfigMaj, 20 for Libelle and 24 for the document-management program.
    // Adding or moving a field means changing the indexes, the count of 28 and the separator check
    // together.
    const QStringList champs{QString::number(NumConfig), WinProgramme, WinAdrSrvDonnees, WinCommun, WinCompta, WinPaie,
                             WinHolvane, WinEtats, WinImages, WinTransfert, WinTemporaire, WinLumvane,
                             BooleenJet(WinConfigMaj), DOSProgramme, DOSCommun, DOSCompta, DOSPaie, DOSHolvane,
                             DOSTemporaire, DOSQuivane, Libelle, DocvaneServeur, DocvaneBase,
                             BooleenJet(DocvaneForcerCodeCabinet), QString::number(FProgrammeGed), ImageFond,
                             BooleenJet(VerifierMajFtp), BooleenJet(WinRecupParamPerso)};
    return champs.join(u';');
}

void TConfigRep::SetTexte(const QString& Valeur)
{
    if (!LireTexte(Valeur))
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de la lecture des données de l'environnement !"), mtError, {mbOK});
}

bool TConfigRep::LireTexte(const QString& Valeur)
{
    QString reste = Valeur;
    QStringList champs;
    // Always yields 28 entries, so the indexes below stay in range even for a short line:
    // "5;C:\Prog" gives "5", "C:\Prog" and 26 empty texts. The last entry takes all that is left,
    // including any further ";".
    for (int i = 0; i < 28; ++i) {
        const qsizetype separateur = i < 27 ? reste.indexOf(u';') : -1;
        champs << (separateur < 0 ? reste : reste.left(separateur));
        reste = separateur < 0 ? QString() : reste.mid(separateur + 1);
    }
    int numero = 0;
    int programmeGed = 0;
    // Read into a copy, so that a line that cannot be read loses nothing of the environment.
    if (!TryStrToInt(champs[0], numero) || !TryStrToInt(champs[24], programmeGed) || programmeGed < 0 || programmeGed > 255)
        return false;
    // The comparison is exact: "True", "1" or an empty text all count as false.
    const auto vrai = [](const QString& Texte) { return Texte == QLatin1String("TRUE"); };
    // Starting from the current object also keeps what the line does not carry: the dossier
    // server, the payroll servers and ConfigRecupereeDepuisGI.
    TConfigRep lu = *this;
    lu.NumConfig = numero;
    lu.WinProgramme = champs[1];
    lu.WinAdrSrvDonnees = champs[2];
    lu.WinCommun = champs[3];
    lu.WinCompta = champs[4];
    lu.WinPaie = champs[5];
    lu.WinHolvane = champs[6];
    lu.WinEtats = champs[7];
    lu.WinImages = champs[8];
    lu.WinTransfert = champs[9];
    lu.WinTemporaire = champs[10];
    lu.WinLumvane = champs[11];
    lu.WinConfigMaj = vrai(champs[12]);
    lu.DOSProgramme = champs[13];
    lu.DOSCommun = champs[14];
    lu.DOSCompta = champs[15];
    lu.DOSPaie = champs[16];
    lu.DOSHolvane = champs[17];
    lu.DOSTemporaire = champs[18];
    lu.DOSQuivane = champs[19];
    lu.Libelle = champs[20];
    lu.DocvaneServeur = champs[21];
    lu.DocvaneBase = champs[22];
    lu.DocvaneForcerCodeCabinet = vrai(champs[23]);
    // The range test above makes this narrowing exact; without it 300 would be stored as 44.
    lu.FProgrammeGed = static_cast<quint8>(programmeGed);
    lu.ImageFond = champs[25];
    lu.VerifierMajFtp = vrai(champs[26]);
    lu.WinRecupParamPerso = vrai(champs[27]);
    *this = lu;
    return true;
}

void TConfigRep::Exporter(const QString& Chemin) const
{
    // Only these 13 values go out. The DOS folders, the label, the flags, the dossier server and
    // the payroll servers are left behind, so the file does not replace the 28-field line as a
    // full copy.
    const QStringList lignes{
        QStringLiteral("RepProgramme=%1").arg(WinProgramme), QStringLiteral("AdrSrvDonnees=%1").arg(WinAdrSrvDonnees),
        QStringLiteral("RepCommun=%1").arg(WinCommun),       QStringLiteral("RepCompta=%1").arg(WinCompta),
        QStringLiteral("RepPaie=%1").arg(WinPaie),           QStringLiteral("RepTemporaire=%1").arg(WinTemporaire),
        QStringLiteral("RepEtat=%1").arg(WinEtats),          QStringLiteral("RepImages=%1").arg(WinImages),
        QStringLiteral("RepTransfert=%1").arg(WinTransfert), QStringLiteral("RepLumvane=%1").arg(WinLumvane),
        QStringLiteral("UqaClientSQLServeur=%1").arg(DocvaneServeur), QStringLiteral("UqaClientSQLBase=%1").arg(DocvaneBase),
        QStringLiteral("ImageFond=%1").arg(ImageFond)};
    // Written beside it and put in its place whole: a write stopped half-way (a full disk, a
    // killed run) leaves the workstation's configuration as it was.
    QSaveFile fichier(CheminWindows::VersLocalSansResolution(Chemin));
    if (!fichier.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Ecriture du fichier \"%1\" impossible : %2").arg(Chemin, fichier.errorString()));
    const QByteArray texte = TexteFichierConfiguration(lignes);
    // The target is replaced only by commit. A short write throws before it, and QSaveFile then
    // drops its temporary file as it is destroyed.
    if (fichier.write(texte) != texte.size() || !fichier.commit())
        throw EInOutError(QStringLiteral("Ecriture du fichier \"%1\" impossible : %2").arg(Chemin, fichier.errorString()));
}

QByteArray TexteFichierConfiguration(const QStringList& Lignes)
{
    // The join puts CR LF between the lines and the added one ends the last, so "a" and "b" give
    // "a", CR LF, "b", CR LF. An empty list still gives one CR LF.
    return CodePage::Encoder(Lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TEncodageTexte::Utf8Bom);
}

void TConfigRep::AfficherInfoConfig() const
{
    // Only the title depends on the application name; the window gets the object's current fields,
    // with no new reading first.
    const QString titre = NomApplication(QString()).isEmpty() ? QStringLiteral("Fichier de connexion")
                                                              : QStringLiteral("Fichier de configuration");
    FenetresConfiguration().MontrerInfoConfig(*this, titre);
}

void ActiverEnvironnement(int Num)
{
    // Runs before the number is looked at, so a negative Num still carries out the move and then
    // returns.
    TTransfertConfigGED().Executer();
    if (Num < 0)
        return;
    TConfigRep config;
    config.NumConfig = Num;
    if (!config.Existe()) {
        // Taken off before the exception, so that the unknown number does not stay among the
        // parameters for a later reading.
        ZUBParametre::Supprimer(QStringLiteral("/CONFIG:"), u':');
        throw EGestion(QStringLiteral("L'environnement n°%1 n'existe pas !").arg(Num));
    }
    config.Lire();
    // Changing the number between reading and writing is what makes the copy: with Num 3,
    // environment 3 is read and then saved as -1, the active section.
    config.NumConfig = -1;
    config.Enregistrer(true, false);
    // Last on purpose: if reading or saving throws, no /CONFIG: is added for an environment that
    // was not made active.
    AjouterParametreConfig(Num);
}

void AjouterParametreConfig(int Num)
{
    // A number already given wins over Num, so calling this again changes nothing.
    if (ZUBParametre::Existe(QStringLiteral("/CONFIG:")))
        return;
    const int numero = Num == -1 ? TEnvironnementZUB::ObtenirInstance().ObtenirNumeroEnvParDefaut(true) : Num;
    ZUBParametre::Ajouter(QStringLiteral("/CONFIG:") + QString::number(numero));
}

int NumeroEnvironnementSourceMaj()
{
    // Takes the first match in list order when several environments are marked. A marked one whose
    // number cannot be converted also gives -1, the same answer as none.
    for (const TZUBEnvironnement& e : TEnvironnementZUB::ObtenirInstance().ListeEnvironnements())
        if (e.WinConfigMaj)
            return StrToIntDef(e.Numero, -1);
    return -1;
}
