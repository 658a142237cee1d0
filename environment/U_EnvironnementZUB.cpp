// The list of the workstation's environments and their registry keys.
#include "U_EnvironnementZUB.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "U_ConfigRep.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"
#include "Registre.h"
#include "ZubMessageDlg.h"

#include <algorithm>

namespace {

QString CheminCle(const QString& NomCle)
{
    // The path is relative to HKEY_CURRENT_USER, which the callers pass separately: "Repertoires3"
    // gives CleGlobale, a backslash, then "Repertoires3".
    return QString::fromLatin1(CleGlobale) + u'\\' + NomCle;
}

[[noreturn]] void ErreurLecture(const QString& NomCle)
{
    throw EGestion(QStringLiteral("Une erreur s'est produite lors de la lecture du registre \"%1\".").arg(CheminCle(NomCle)));
}

// The registry key of a number given as text.
QString NomCle(const QString& NumEnv)
{
    // "-1" gives "Repertoires" and "3" gives "Repertoires3". Text that is not an integer counts as
    // 0 and so gives "Repertoires0".
    return EnvironnementZUBUtils::RecupererNomCleEnvRegistre(StrToIntDef(NumEnv, -2) == -1 ? -1 : StrToIntDef(NumEnv, 0));
}

QString SansDelimiteur(QString Chemin)
{
    // Several trailing separators of either kind are removed, so "D:\Data\/" becomes "D:\Data". An
    // empty text stays empty.
    while (Chemin.endsWith(u'\\') || Chemin.endsWith(u'/'))
        Chemin.chop(1);
    return Chemin;
}

QString Lire(const RegCle& Cle, const QString& Nom)
{
    // The result of the reading is not tested: a value that LireChaine does not fill comes back
    // empty, so a missing value does not stop the loading of an environment.
    QString valeur;
    Cle.LireChaine(Nom, valeur);
    return valeur;
}

bool LireBooleen(const RegCle& Cle, const QString& Nom)
{
    // Spaces and letter case are ignored, so " vrai " is true. Anything else, a missing value
    // included, is false. UnOuZero writes the "1" or "0" that is read back here.
    const QString valeur = Lire(Cle, Nom).trimmed().toUpper();
    return valeur == QLatin1String("1") || valeur == QLatin1String("TRUE") || valeur == QLatin1String("VRAI");
}

QString UnOuZero(bool Valeur)
{
    return Valeur ? QStringLiteral("1") : QStringLiteral("0");
}

TZUBEnvironnement Placeholder(int Numero)
{
    // Fills a gap in the numbering. The label is the only mark of a placeholder, so a real
    // environment must not carry that label or EstPlaceholder would discard it.
    TZUBEnvironnement e;
    e.Numero = QString::number(Numero);
    e.Libelle = QString::fromLatin1(LibelleEnvNonDisponible);
    return e;
}

bool EstPlaceholder(const TZUBEnvironnement& e)
{
    return e.Libelle == QLatin1String(LibelleEnvNonDisponible);
}

std::unique_ptr<TEnvironnementZUB>& InstanceEnvironnement()
{
    static std::unique_ptr<TEnvironnementZUB> instance;
    return instance;
}

} // namespace

QString EnvironnementZUBUtils::RecupererNomCleEnvRegistre(int NumEnv)
{
    // -1 stands for the default environment's key, which has no number; 0 is an ordinary
    // environment, "Repertoires0".
    return NumEnv == -1 ? QStringLiteral("Repertoires") : QStringLiteral("Repertoires%1").arg(NumEnv);
}

bool EnvironnementZUBUtils::ExisteCleEnvDansBDR(int NumEnv)
{
    RegCle cle;
    // The opening itself is the test, so a key that exists but cannot be opened also counts as
    // absent.
    return cle.Ouvrir(HKEY_CURRENT_USER, CheminCle(RecupererNomCleEnvRegistre(NumEnv))) == ERROR_SUCCESS;
}

TAppliEnv EnvironnementZUBUtils::ObtenirAppliEnvEnCours()
{
    return ZUBSysteme::EstProgramme(QStringLiteral("ZEVMenu")) ? taeZEVMenu : taeProduction;
}

TEnvironnementZUB& TEnvironnementZUB::ObtenirInstance()
{
    if (!InstanceEnvironnement()) {
        // The instance is stored before the loading, so a call to ObtenirInstance made during the
        // loading finds it instead of creating a second one.
        InstanceEnvironnement().reset(new TEnvironnementZUB());
        InstanceEnvironnement()->ChargerEnvironnements();
    }
    return *InstanceEnvironnement();
}

void TEnvironnementZUB::LibererInstance()
{
    // References obtained earlier from ObtenirInstance are no longer valid after this; the next
    // call builds a new instance and loads the list again.
    InstanceEnvironnement().reset();
}

TEnvironnementZUB& InstanceEnvironnementZUB()
{
    return TEnvironnementZUB::ObtenirInstance();
}

const QList<TZUBEnvironnement>& TEnvironnementZUB::ListeEnvironnements()
{
    // Loading happens on first need. The reference returned is to the live list, which
    // ChargerEnvironnements clears and refills, so do not keep it or its elements across a reload.
    if (!EnvironnementsRecuperes)
        ChargerEnvironnements();
    return FListeEnvironnements;
}

TZUBEnvironnement TEnvironnementZUB::RecupererEnvironnement(const QString& NumEnv)
{
    // "-1" asks for the default environment, and that search may show a message and activate
    // another environment.
    const QString numero = NumEnv == QLatin1String("-1") ? QString::number(ObtenirNumeroEnvParDefaut(true)) : NumEnv;
    for (const TZUBEnvironnement& e : ListeEnvironnements())
        if (e.Numero == numero)
            return e;
    throw EGestion(QStringLiteral("L'environnement \"%1\" demandé n'existe pas !").arg(numero));
}

int TEnvironnementZUB::IndexEnvironnement(const QString& NumEnv)
{
    const QList<TZUBEnvironnement>& liste = ListeEnvironnements();
    for (int i = 0; i < liste.size(); ++i)
        if (liste[i].Numero == NumEnv)
            return i;
    return -1;
}

bool TEnvironnementZUB::Existe(const QString& NumEnv)
{
    const int index = IndexEnvironnement(NumEnv);
    // A number that only fills a gap is in the list but does not exist for the caller. The index
    // is good until the next reload.
    return index >= 0 && !EstPlaceholder(FListeEnvironnements[index]);
}

bool TEnvironnementZUB::ExisteEnvNonDisponible()
{
    const QList<TZUBEnvironnement>& liste = ListeEnvironnements();
    return std::any_of(liste.begin(), liste.end(), EstPlaceholder);
}

int TEnvironnementZUB::ObtenirNumeroEnvParDefaut(bool AfficherMessage)
{
    // This text marks the absence of a default key, and the test below then skips the search by
    // label.
    QString libelle = QStringLiteral("NON TROUVE");
    if (EnvironnementZUBUtils::ExisteCleEnvDansBDR(-1)) {
        RegCle cle;
        if (cle.Ouvrir(HKEY_CURRENT_USER, CheminCle(QStringLiteral("Repertoires"))) != ERROR_SUCCESS)
            ErreurLecture(QStringLiteral("Repertoires"));
        // The default key holds a copy of an environment, not its number, so the link is made
        // through the label, without regard to case.
        libelle = Lire(cle, QStringLiteral("Libelle"));
    }
    if (libelle != QLatin1String("NON TROUVE") && libelle != QLatin1String(LibelleEnvNonDisponible))
        for (const TZUBEnvironnement& e : ListeEnvironnements())
            if (e.Libelle.compare(libelle, Qt::CaseInsensitive) == 0)
                return StrToIntDef(e.Numero, -1);
    // No label matched: the first real environment is taken instead. The list is sorted by number,
    // so with 0 as a placeholder and 1 and 2 real, 1 is chosen.
    for (const TZUBEnvironnement& e : ListeEnvironnements()) {
        if (EstPlaceholder(e))
            continue;
        if (AfficherMessage)
            ZubMessageDlg::Afficher(QStringLiteral("L'environnement par défaut n'a pas été identifié. L'environnement "
                                                   "nommé \"%1\" a été pris par défaut.").arg(e.Libelle),
                                    mtWarning, {mbOK});
        // The number is taken from the list element before the activation, and the element is not
        // used afterwards.
        const int numero = StrToIntDef(e.Numero, -1);
        ActiverEnvironnement(numero);
        return numero;
    }
    if (AfficherMessage)
        ZubMessageDlg::Afficher(QStringLiteral("L'environnement par défaut avec le libellé \"%1\" n'a pas été identifié.").arg(libelle),
                                mtWarning, {mbOK});
    // Reached when the list is empty or holds nothing but placeholders; callers must treat -1 as
    // "none found".
    return -1;
}

bool TEnvironnementZUB::EnvironnementCommunsSQL(int EnvNum)
{
    // The commons are on an SQL server when an address is filled in. An unknown number raises the
    // EGestion of RecupererEnvironnement.
    return !RecupererEnvironnement(QString::number(EnvNum)).SrvSQLCommuns.isEmpty();
}

bool TEnvironnementZUB::EnvironnementCommunsSQL()
{
    const QString config = ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':');
    int numero = 0;
    // A numeric /CONFIG parameter wins. When it is missing, not numeric or too large for an int,
    // the default environment is used, which may show a message.
    if (!(EstNumerique(config, false) && TryStrToInt(config, numero)))
        numero = ObtenirNumeroEnvParDefaut(true);
    return EnvironnementCommunsSQL(numero);
}

TZUBEnvironnement TEnvironnementZUB::LireEnvironnementBDR(const QString& NumEnv)
{
    RegCle cle;
    if (cle.Ouvrir(HKEY_CURRENT_USER, CheminCle(NomCle(NumEnv))) != ERROR_SUCCESS)
        ErreurLecture(NomCle(NumEnv));
    TZUBEnvironnement e;
    // The number is kept as the caller wrote it, not normalised, and later text searches compare
    // against that form.
    e.Numero = NumEnv;
    e.Libelle = Lire(cle, QStringLiteral("Libelle"));
    e.SrvSQLCommuns = Lire(cle, QStringLiteral("WinAdrSrvDonnees"));
    e.SrvSQLDossiers = Lire(cle, QStringLiteral("WinAdrSrvDossiers"));
    e.WinProgramme = Lire(cle, QStringLiteral("WinProgramme"));
    e.WinCommun = Lire(cle, QStringLiteral("WinCommun"));
    e.WinCompta = Lire(cle, QStringLiteral("WinCompta"));
    e.WinPaie = Lire(cle, QStringLiteral("WinPaie"));
    e.WinEtats = Lire(cle, QStringLiteral("WinEtats"));
    e.WinImages = Lire(cle, QStringLiteral("WinImages"));
    e.WinTransfert = Lire(cle, QStringLiteral("WinTransfert"));
    e.WinTemporaire = Lire(cle, QStringLiteral("WinTemporaire"));
    e.WinLumvane = Lire(cle, QStringLiteral("WinLumvane"));
    e.WinConfigMaj = LireBooleen(cle, QStringLiteral("WinConfigMaj"));
    e.WinRecupParamPerso = LireBooleen(cle, QStringLiteral("WinRecupParamPerso"));
    e.DOSProgramme = Lire(cle, QStringLiteral("DOSProgramme"));
    e.DOSCommun = Lire(cle, QStringLiteral("DOSCommun"));
    e.DOSCompta = Lire(cle, QStringLiteral("DOSCompta"));
    e.DOSPaie = Lire(cle, QStringLiteral("DOSPaie"));
    e.DOSHolvane = Lire(cle, QStringLiteral("DOSHolvane"));
    e.DOSTemporaire = Lire(cle, QStringLiteral("DOSTemporaire"));
    e.DOSQuivane = Lire(cle, QStringLiteral("DOSQuivane"));
    // A missing or unreadable number gives 0.
    e.ProgrammeGED = StrToIntDef(Lire(cle, QStringLiteral("Programme GED")), 0);
    e.DocvaneServeur = Lire(cle, QStringLiteral("DocvaneServeur"));
    e.DocvaneBase = Lire(cle, QStringLiteral("DocvaneBase"));
    e.DocvaneForcerCodeCabinet = LireBooleen(cle, QStringLiteral("DocvaneForcerCodeCabinet"));
    e.ImageDeFond = Lire(cle, QStringLiteral("Image de fond"));
    e.VerifierMiseAJour = LireBooleen(cle, QStringLiteral("Verifier mise a jour"));
    return e;
}

void TEnvironnementZUB::AffecterEnvironnementBDR(const TZUBEnvironnement& E, bool AutoriserRafraichissementListeEnv)
{
    RegCle cle;
    if (cle.Creer(HKEY_CURRENT_USER, CheminCle(NomCle(E.Numero))) != ERROR_SUCCESS)
        throw EGestion(QStringLiteral("Une erreur s'est produite lors de l'écriture du registre \"%1\".").arg(CheminCle(NomCle(E.Numero))));
    const auto ecrire = [&](const QString& Nom, const QString& Valeur) {
        // The first failed write raises and stops the rest. The values already written stay in the
        // registry, so the key may then hold a mix of old and new settings.
        if (cle.EcrireChaine(Nom, Valeur) != ERROR_SUCCESS)
            throw EGestion(QStringLiteral("Une erreur s'est produite lors de l'écriture du registre \"%1\".").arg(CheminCle(NomCle(E.Numero))));
    };
    ecrire(QStringLiteral("Libelle"), E.Libelle);
    ecrire(QStringLiteral("WinAdrSrvDonnees"), SansDelimiteur(E.SrvSQLCommuns));
    ecrire(QStringLiteral("WinAdrSrvDossiers"), SansDelimiteur(E.SrvSQLDossiers));
    ecrire(QStringLiteral("WinProgramme"), SansDelimiteur(E.WinProgramme));
    ecrire(QStringLiteral("WinCommun"), SansDelimiteur(E.WinCommun));
    ecrire(QStringLiteral("WinCompta"), SansDelimiteur(E.WinCompta));
    ecrire(QStringLiteral("WinPaie"), SansDelimiteur(E.WinPaie));
    ecrire(QStringLiteral("WinHolvane"), E.WinHolvane);
    // In an MSIX run this value is not written, and whatever the key already holds for it stays.
    if (!ZUBSysteme::EstExecutionMSIX())
        ecrire(QStringLiteral("WinEtats"), SansDelimiteur(E.WinEtats));
    ecrire(QStringLiteral("WinImages"), SansDelimiteur(E.WinImages));
    ecrire(QStringLiteral("WinTransfert"), SansDelimiteur(E.WinTransfert));
    ecrire(QStringLiteral("WinTemporaire"), SansDelimiteur(E.WinTemporaire));
    ecrire(QStringLiteral("WinLumvane"), SansDelimiteur(E.WinLumvane));
    ecrire(QStringLiteral("WinConfigMaj"), UnOuZero(E.WinConfigMaj));
    ecrire(QStringLiteral("WinRecupParamPerso"), UnOuZero(E.WinRecupParamPerso));
    ecrire(QStringLiteral("DOSProgramme"), SansDelimiteur(E.DOSProgramme));
    ecrire(QStringLiteral("DOSCommun"), SansDelimiteur(E.DOSCommun));
    ecrire(QStringLiteral("DOSCompta"), SansDelimiteur(E.DOSCompta));
    ecrire(QStringLiteral("DOSPaie"), SansDelimiteur(E.DOSPaie));
    ecrire(QStringLiteral("DOSHolvane"), SansDelimiteur(E.DOSHolvane));
    ecrire(QStringLiteral("DOSTemporaire"), SansDelimiteur(E.DOSTemporaire));
    ecrire(QStringLiteral("DOSQuivane"), SansDelimiteur(E.DOSQuivane));
    // Only the low seven bits are stored, so the range is 0 to 127: 5 stays 5, while 130 becomes
    // 2.
    ecrire(QStringLiteral("Programme GED"), QString::number(E.ProgrammeGED & 0x7F));
    ecrire(QStringLiteral("DocvaneServeur"), E.DocvaneServeur);
    ecrire(QStringLiteral("DocvaneBase"), E.DocvaneBase);
    ecrire(QStringLiteral("DocvaneForcerCodeCabinet"), UnOuZero(E.DocvaneForcerCodeCabinet));
    ecrire(QStringLiteral("Image de fond"), E.ImageDeFond);
    ecrire(QStringLiteral("Verifier mise a jour"), UnOuZero(E.VerifierMiseAJour));
    // This flag is written only to the default environment's key.
    if (E.Numero == QLatin1String("-1"))
        ecrire(QStringLiteral("EnvironnementDeployeDansUqa"), UnOuZero(E.EstDeployeDansUqaClient));
    // The reload clears the list. A caller passing an element of that list, as PasseRegistre does,
    // must pass false, or E would refer to a destroyed element and the loading would start again
    // inside itself.
    if (AutoriserRafraichissementListeEnv)
        ChargerEnvironnements();
}

void TEnvironnementZUB::SupprimerEnvironnementBDR(int NumEnv, bool AutoriserRafraichissementListeEnv)
{
    if (EnvironnementZUBUtils::ExisteCleEnvDansBDR(NumEnv)) {
        RegCle global;
        // The parent key is opened with full access because the deletion is made from it, on the
        // subkey and its contents. A key that is already absent is not an error.
        if (global.Ouvrir(HKEY_CURRENT_USER, QString::fromLatin1(CleGlobale), RegAcces::Complet) == ERROR_SUCCESS)
            global.SupprimerArbre(EnvironnementZUBUtils::RecupererNomCleEnvRegistre(NumEnv));
    }
    if (AutoriserRafraichissementListeEnv)
        ChargerEnvironnements();
}

void TEnvironnementZUB::SupprimerEnvironnement(int NumEnv)
{
    SupprimerEnvironnementUQA(NumEnv, false);
    // The registry key goes last and carries the reload, so the list is rebuilt once both
    // deletions have been attempted.
    SupprimerEnvironnementBDR(NumEnv, true);
}

void TEnvironnementZUB::ChargerEnvironnements()
{
    FListeEnvironnements.clear();
    // The platform comes first, because the registry pass compares its keys with the entries
    // already listed. In client mode, or without a connection, the list comes from the registry
    // alone.
    if (!ModuleCommun().ModeAccesClient() && ConnecterProductionUqa())
        PassePlateforme();
    FProduction.reset();
    PasseRegistre();
    CompleterListe();
    // Set at the very end, so a first loading cut short by an exception is tried again at the next
    // need. Until then the passes must not call ListeEnvironnements, which would start another
    // loading.
    EnvironnementsRecuperes = true;
}

void TEnvironnementZUB::PasseRegistre()
{
    RegCle global;
    QStringList cles;
    if (global.Ouvrir(HKEY_CURRENT_USER, QString::fromLatin1(CleGlobale)) == ERROR_SUCCESS)
        global.ListerSousCles(cles);
    for (const QString& nom : cles) {
        // The key without a number is the default environment's copy; listing it would show one
        // environment twice.
        if (!nom.contains(QLatin1String("Repertoires"), Qt::CaseInsensitive)
            || nom.compare(QLatin1String("Repertoires"), Qt::CaseInsensitive) == 0)
            continue;
        QString numero = nom;
        // 11 is the length of "Repertoires": "Repertoires12" leaves "12".
        numero.remove(numero.indexOf(QLatin1String("Repertoires"), 0, Qt::CaseInsensitive), 11);
        int valeur = 0;
        // A key whose number cannot be read is left aside: the other environments stay usable.
        if (!TryStrToInt(numero, valeur)) {
            ZUBLog::Signaler(QStringLiteral("Clé d'environnement \"%1\" ignorée : le numéro \"%2\" n'est pas un entier.")
                                 .arg(CheminCle(nom), numero));
            continue;
        }
        const auto listee = std::find_if(FListeEnvironnements.begin(), FListeEnvironnements.end(),
                                         [&](const TZUBEnvironnement& e) { return StrToIntDef(e.Numero, -2) == valeur; });
        if (listee == FListeEnvironnements.end()) {
            const TZUBEnvironnement e = LireEnvironnementBDR(numero);
            // When the platform connection was refused, an environment naming a Docvane server or
            // base is left out of the list.
            if (!(FRefusConnexionAUqaClient && (!e.DocvaneServeur.isEmpty() || !e.DocvaneBase.isEmpty())))
                FListeEnvironnements << e;
            continue;
        }
        // A reference into the list, so nothing may be added to or removed from the list while it
        // is in use; hence the false passed to the write below.
        TZUBEnvironnement& e = *listee;
        RegCle cle;
        if (!e.SrvSQLDossiers.isEmpty() && cle.Ouvrir(HKEY_CURRENT_USER, CheminCle(nom)) == ERROR_SUCCESS)
            AffecterEnvironnementBDR(e, false);
        if (e.EstDeployeDansUqaClient && e.WinProgramme.isEmpty()
            && cle.Ouvrir(HKEY_CURRENT_USER, CheminCle(nom)) == ERROR_SUCCESS) {
            const QString programme = Lire(cle, QStringLiteral("WinProgramme"));
            // With an empty registry value there is nothing to add, and the platform is not
            // written.
            if (!programme.isEmpty()) {
                e.WinProgramme = programme;
                AffecterEnvironnementUQA(e, false, true);
            }
        }
    }
}

void TEnvironnementZUB::CompleterListe()
{
    // Without this test, last() below would be called on an empty list, which is not allowed.
    if (FListeEnvironnements.isEmpty())
        return;
    // The sort is numeric, since a text order would put "10" before "2". Being stable, it keeps
    // entries with equal numbers in the order they were loaded.
    std::stable_sort(FListeEnvironnements.begin(), FListeEnvironnements.end(),
                     [](const TZUBEnvironnement& a, const TZUBEnvironnement& b) {
                         return StrToIntDef(a.Numero, 0) < StrToIntDef(b.Numero, 0);
                     });
    // Read before the insertions; they fill gaps below this number and do not change it.
    const int dernier = StrToIntDef(FListeEnvironnements.last().Numero, 0);
    // The size is read again at each turn because the list grows. With numbers 0 and 2, position 1
    // holds 2, so a placeholder 1 is inserted there; at position 2 the loop meets 2 again and
    // finds it in place.
    for (int i = 0; i <= dernier && i < FListeEnvironnements.size(); ++i) {
        TZUBEnvironnement& e = FListeEnvironnements[i];
        if (e.SrvSQLVistane.isEmpty())
            e.SrvSQLVistane = ParametrageCommun().UqaClientSQLServeur;
        if (StrToIntDef(e.Numero, 0) != i)
            FListeEnvironnements.insert(i, Placeholder(i));
    }
}
