// The one-time move of the older document-management settings into every environment.
#include "U_ConfigRep.h"

#include "TAttente.h"
#include "U_EnvironnementZUB.h"
#include "Registre.h"

namespace {

struct Trf {
    const char* DosOrg;
    const char* ValOrg;
    const char* ValDes;  // empty: not moved
    int TypeValeur;      // 0 integer, 1 Boolean, 2 text
};

const Trf Transferts[] = {
    {"Software\\MELIX-TUVEN\\Global\\Autres", "Programme GED", "Programme GED", 0},
    {"Software\\MELIX-TUVEN\\Global\\Autres", "Image de fond", "Image de fond", 2},
    {"Software\\MELIX-TUVEN\\Docvane", "CheminProgramme", "", 2},
    {"Software\\MELIX-TUVEN\\Docvane", "Serveur", "DocvaneServeur", 2},
    {"Software\\MELIX-TUVEN\\Docvane", "Base", "DocvaneBase", 2},
    {"Software\\MELIX-TUVEN\\Docvane", "Forcer code cabinet", "DocvaneForcerCodeCabinet", 1},
};

// The value as an environment value writes it: integers in decimal, Booleans "1" or "0".
QString LireValeur(const RegCle& Cle, const QString& Nom, int Type)
{
    RegValeur valeur;
    Cle.Lire(Nom, valeur);
    const bool nombre = valeur.Type == REG_DWORD || valeur.Type == REG_QWORD;
    switch (Type) {
    case 0:
        return nombre ? QString::number(static_cast<qint32>(valeur.Nombre)) : QString::number(valeur.Texte.trimmed().toInt());
    case 1: {
        const QString texte = valeur.Texte.trimmed().toUpper();
        const bool vrai = nombre ? valeur.Nombre != 0 : (texte == QLatin1String("1") || texte == QLatin1String("TRUE"));
        return vrai ? QStringLiteral("1") : QStringLiteral("0");
    }
    default:
        return nombre ? QString::number(valeur.Nombre) : valeur.Texte;
    }
}

void EcrireDansSections(const QString& Nom, const QString& Valeur)
{
    for (int numero = -1; numero <= 99; ++numero) {
        RegCle section;
        const QString chemin = QString::fromLatin1(CleGlobale) + u'\\' + EnvironnementZUBUtils::RecupererNomCleEnvRegistre(numero);
        if (section.Ouvrir(HKEY_CURRENT_USER, chemin, RegAcces::Complet) != ERROR_SUCCESS)
            return;
        section.EcrireChaine(Nom, Valeur);
    }
}

void TransfererValeurs(TAttente* Attente)
{
    for (int i = 0; i < static_cast<int>(std::size(Transferts)); ++i) {
        const Trf& ligne = Transferts[i];
        if (Attente)
            Attente->SetPosition(i);
        RegCle origine;
        if (origine.Creer(HKEY_CURRENT_USER, QString::fromLatin1(ligne.DosOrg)) != ERROR_SUCCESS)
            continue;
        RegType type;
        if (origine.Type(QString::fromLatin1(ligne.ValOrg), type) != ERROR_SUCCESS)
            continue;
        if (*ligne.ValDes)
            EcrireDansSections(QString::fromLatin1(ligne.ValDes), LireValeur(origine, QString::fromLatin1(ligne.ValOrg), ligne.TypeValeur));
        origine.SupprimerValeur(QString::fromLatin1(ligne.ValOrg));
    }
    RegCle racine;
    if (racine.Ouvrir(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN"), RegAcces::Complet) == ERROR_SUCCESS)
        racine.SupprimerArbre(QStringLiteral("Docvane"));
}

} // namespace

void TTransfertConfigGED::Executer()
{
    RegCle active;
    if (active.Creer(HKEY_CURRENT_USER, QString::fromLatin1(CleGlobale) + QStringLiteral("\\Repertoires")) != ERROR_SUCCESS)
        return;
    RegType type;
    if (active.Type(QStringLiteral("Image de fond"), type) == ERROR_SUCCESS)
        return;
    TAttente attente(QStringLiteral("AttenteTrf"));
    attente.SetValeurMax(5);
    attente.SetPosition(0);
    attente.SetTexte(QStringLiteral("Transfert des configurations."));
    attente.SurTraitement = TransfererValeurs;
    attente.Executer();
}
