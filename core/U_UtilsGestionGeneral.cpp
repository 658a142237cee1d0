/*
 * Answers accounting questions from the text of an account code or document reference alone,
 * builds a password switch, and picks and registers a library. The account tests look at the first
 * characters of the code, and the wider ones build on the narrower. ChargerUqaClientCOM takes the
 * file found by ChoisirUqaClientCOM and gives it to the function installed by
 * DefinirEnregistrementAssembly. That function is the only changing state here, and a lock guards
 * it.
 */
#include "U_UtilsGestionGeneral.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "U_Cryptage.h"
#include "U_NumeroSecu.h"
#include "U_ZUBFichier.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"


#include <array>
#include <mutex>

namespace {

// Indexed by the value of TErreurEcriture, so the order must follow the enumeration: eeDebDifCre
// is 8 and finds the ninth text, "Débit différent du crédit !". A new code needs its text at the
// same place.
const std::array<const char*, 25> MessagesErreurEcriture = {
    "",
    "Erreur lors de l'écriture sur disque !",
    "Compte client dans un journal d'achat ! ",
    "Compte fournisseur dans un journal de vente !",
    "Journal d'achat avec crédit du compte fournisseur à 0 !",
    "Journal de trésorerie avec crédit du compte client à 0 !",
    "Journal de vente avec débit du compte client à 0 !",
    "Journal de trésorerie avec débit du compte fournisseur à 0 !",
    "Débit différent du crédit !",
    "TVA supérieure au hors taxe !",
    "La date du passage d'écriture ne peut pas être inférieure à la date de début d'exercice !",
    "La date de l'écriture ne peut être inférieure à la date d'édition définitive !",
    "Passage d'écriture supérieure à N+1 interdite !",
    "Passage d'écriture en N+1 !",
    "Date incorrecte !",
    "L'écriture ne comporte aucune ligne !",
    "Ecriture inexistante !",
    "Saisie d'un collectif interdite !",
    "Compte non créé !",
    "Ecriture bloquée !",
    "Journal bloqué !",
    "Ecriture verrouillée !",
    "Ecriture validée !",
    "Compte supervisé mais collaborateur non superviseur!",
    "Creation de compte interdit avec le profil de sécurité !",
};

const QString PrefixeGED = QStringLiteral("GED;");
const QString PrefixePaniere = QStringLiteral("PANIERE;");

// The number after the prefix, -1 when the reference lacks the prefix or the
// rest is not an integer.
int IdentifiantApres(const QString& Prefixe, const QString& Reference)
{
    // "GED;12" gives 12, and "GED;" followed by letters gives -1. The prefix is compared with its
    // case and includes the semicolon.
    if (!Reference.startsWith(Prefixe)) return -1;
    int valeur = 0;
    return TryStrToInt(Reference.mid(Prefixe.size()), valeur) ? valeur : -1;
}

// Fonction is read and replaced only with Verrou held; it is empty until one is installed.
struct Enregistrement {
    std::mutex Verrou;
    TEnregistrerAssembly Fonction;
};

Enregistrement& EnregistrementAssembly()
{
    static Enregistrement enregistrement;
    return enregistrement;
}

} // namespace

QString MessageErreurEcriture(TErreurEcriture Erreur)
{
    const int code = static_cast<int>(Erreur);
    // A cast can give the enumeration a value with no text, which would read outside the table.
    if (code < 0 || code >= static_cast<int>(MessagesErreurEcriture.size())) return QString();
    return QString::fromUtf8(MessagesErreurEcriture[code]);
}

QChar TypeCompte(const QString& Compte)
{
    if (Compte.startsWith(u'C')) return u'C';
    if (Compte.startsWith(u'F')) return u'F';
    return u'G';
}

bool EstCompteTiers(const QString& Compte)
{
    return TypeCompte(Compte) != u'G';
}

bool EstNumeroCompteValide(const QString& Compte)
{
    // A lone "C" or "7" is refused. The characters after the first are not checked.
    if (Compte.size() <= 1) return false;
    const QChar premier = Compte[0];
    return (premier >= u'0' && premier <= u'9') || premier == u'C' || premier == u'F';
}

bool EstCompteImmobilisation(const QString& Compte)
{
    // The second digit stops at 7: "215" passes, while "281" and "291", depreciation and
    // impairment, do not.
    return Compte.size() >= 2 && Compte[0] == u'2' && Compte[1] >= u'0' && Compte[1] <= u'7';
}

bool EstCompte4886Ou4887(const QString& Compte)
{
    return Compte.startsWith(QStringLiteral("4886")) || Compte.startsWith(QStringLiteral("4887"));
}

bool EstCompteHT(const QString& Compte)
{
    if (Compte.isEmpty()) return false;
    return EstCompteImmobilisation(Compte) || Compte[0] == u'6' || Compte[0] == u'7' || EstCompte4886Ou4887(Compte);
}

bool CommencePar(const QString& Prefixe, const QString& Chaine)
{
    return Chaine.startsWith(Prefixe, Qt::CaseSensitive);
}

bool EstNiveauAnalytiqueActif(int Niveau)
{
    return Niveau > 0;
}

bool EstCompteAnalytique(const QString& Compte, int Niveau, bool AnaClasse6, bool AnaAutres, bool AnaClasse7)
{
    // A level of zero or less turns analysis off whatever the three flags say.
    if (!EstNiveauAnalytiqueActif(Niveau) || Compte.isEmpty()) return false;
    const QChar premier = Compte[0];
    if (premier == u'6') return AnaClasse6;
    if (premier == u'7') return AnaClasse7;
    if ((premier >= u'1' && premier <= u'5') || premier == u'8' || premier == u'C' || premier == u'F')
        return AnaAutres;
    // Reached by codes that begin with 0, 9 or a letter other than capital C and F.
    return false;
}

bool EstReferenceGED(const QString& Reference)
{
    return Reference.startsWith(PrefixeGED);
}

int ObtenirIdGED(const QString& Reference)
{
    return IdentifiantApres(PrefixeGED, Reference);
}

bool EstReferencePaniere(const QString& Reference)
{
    return Reference.startsWith(PrefixePaniere);
}

qint64 ObtenirIdPaniere(const QString& Reference)
{
    // 3000000000 does not fit the 32-bit read and gives -1, in spite of the wider result type.
    return IdentifiantApres(PrefixePaniere, Reference);
}

std::uint8_t TypeReferenceDocument(bool SurPremiere, const QString& Reference1, const QString& Reference2)
{
    const QString& reference = SurPremiere ? Reference1 : Reference2;
    if (EstReferenceGED(reference)) return 1;
    if (EstReferencePaniere(reference)) return 2;
    return 0;
}

void ParametreMotDePasse(const QString& MotDePasse, bool DejaCrypte, QString& Resultat)
{
    if (DejaCrypte) {
        Resultat = QStringLiteral("-PASSCRYPTE=\"%1\"").arg(MotDePasse);
        return;
    }
    // Here too MotDePasse arrives enciphered: it is deciphered with CleCryptageMotDePasse before
    // it goes into the switch.
    const QString clair = LowerCase(DecrypterMotDePasse(MotDePasse, CleCryptageMotDePasse));
    Resultat = QStringLiteral("-PASS=\"%1\"").arg(clair);
}

QString ChoisirUqaClientCOM(const QString& Repertoire)
{
    const QString ledvane = Repertoire + QStringLiteral("\\UqaClientCOM\\Ledvane\\ZUBUqaClientCOM.dll");
    const QString payvane = Repertoire + QStringLiteral("\\UqaClientCOM\\Payvane\\ZUBUqaClientCOM.dll");
    const QString defaut = Repertoire + QStringLiteral("\\UqaClientCOM\\ZUBUqaClientCOM.dll");
    const auto existe = [](const QString& fichier) { return ZUBFichier::Existe(fichier); };

    const QString force = ZUBParametre::Lire(QStringLiteral("/FORCE_CHOIX_MODULE"), u'=');
    // A forced letter whose file is absent, or any other value, falls through to the choice by
    // program.
    if (force == QStringLiteral("C") && existe(ledvane)) return ledvane;
    if (force == QStringLiteral("P") && existe(payvane)) return payvane;
    if (force == QStringLiteral("D") && existe(defaut)) return defaut;

    QStringList candidats;
    // The order is the preference, and the first file that exists wins. Each of the two named
    // programs tries its own variant, then the default, and gets the other's only when it is
    // forced.
    if (ZUBSysteme::EstProgramme(QStringLiteral("zididorez"))) candidats = {ledvane, defaut};
    else if (ZUBSysteme::EstProgramme(QStringLiteral("zodavad"))) candidats = {payvane, defaut};
    else candidats = {ledvane, payvane, defaut};
    for (const QString& candidat : candidats)
        if (existe(candidat)) return candidat;
    return QString();
}

void ChargerUqaClientCOM(const QString& Repertoire)
{
    const QString fichier = ChoisirUqaClientCOM(Repertoire);
    if (fichier.isEmpty()) return;
    // The function is copied under the lock and called after its release, so it may itself call
    // DefinirEnregistrementAssembly without blocking.
    TEnregistrerAssembly enregistrer;
    {
        Enregistrement& enregistrement = EnregistrementAssembly();
        std::lock_guard verrou(enregistrement.Verrou);
        enregistrer = enregistrement.Fonction;
    }
    if (enregistrer) enregistrer(fichier);
}

TEnregistrerAssembly DefinirEnregistrementAssembly(TEnregistrerAssembly Enregistrer)
{
    Enregistrement& enregistrement = EnregistrementAssembly();
    std::lock_guard verrou(enregistrement.Verrou);
    // After the swap the parameter holds the former function, which goes back to the caller, who
    // can reinstall it later.
    std::swap(enregistrement.Fonction, Enregistrer);
    return Enregistrer;
}

void CalculerCleRIB(const QString& Banque, const QString& Guichet, const QString& Compte, QString& Cle)
{
    // Three arguments select the function of U_NumeroSecu, so this is no recursion. If it raises,
    // Cle keeps its value.
    Cle = CalculerCleRIB(Banque, Guichet, Compte);
}
