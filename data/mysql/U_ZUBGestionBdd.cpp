// Names of the databases on a MySQL server, and the maintenance login to the platform's server (or,
// without the platform, to the server itself).
#include "U_ZUBGestionBdd.h"

#include "EGestion.h"
#include "U_MaintenanceSchemasSQL.h"
#include "UqaClient.h"

namespace {

// The file name of a path written with either separator.
QString NomFichier(const QString& Chemin)
{
    // With no separator both searches give -1, so the cut starts at 0 and the whole text is kept.
    const qsizetype separateur = std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'));
    return Chemin.mid(separateur + 1);
}

// Compares against ASCII ranges, so accented letters, spaces, hyphens, dots and quotes all fail,
// as does an empty name.
bool EstNomSchema(const QString& Nom)
{
    if (Nom.isEmpty())
        return false;
    for (const QChar c : Nom) {
        const bool simple = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                            || c == u'_' || c == u'$';
        if (!simple)
            return false;
    }
    return true;
}

// The dossier code enters schema names as received; a character outside the accepted set raises
// here instead of reaching a caller in a name.
QString SchemaVerifie(const QString& Nom)
{
    if (!EstNomSchema(Nom))
        throw EGestion(QStringLiteral("Nom de schéma MySQL incorrect : \"%1\" !").arg(Nom));
    return Nom;
}

} // namespace

QString ZUBGestionBdd::NomFichierDescription(const QString& NomBaseDeDonnes)
{
    // Only the part before the first underscore picks a shared file: "compta_0012" gives
    // compta.ini, while "prod_commun" matches none and gives prod_commun.ini.
    const QString prefixe = NomBaseDeDonnes.section(u'_', 0, 0).toUpper();
    if (prefixe == u"COMPTA")
        return QStringLiteral("compta.ini");
    if (prefixe == u"PVPAIE")
        return QStringLiteral("pvpaie.ini");
    if (prefixe == u"DSN")
        return QStringLiteral("dsn.ini");
    return NomBaseDeDonnes + QStringLiteral(".ini");
}

QString ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(const QString& NomBase)
{
    // "C_COMMUN" gives VERSION_COMMUN; a name without an underscore is kept whole. Case is left as
    // received.
    QString suffixe = NomBase.section(u'.', 0, 0);
    const qsizetype souligne = suffixe.lastIndexOf(u'_');
    if (souligne >= 0)
        suffixe = suffixe.mid(souligne + 1);
    return QStringLiteral("VERSION_") + suffixe;
}

// With the code "0012", D_COMPTA.MDB gives compta_0012 and D_PAIE2024.MDB gives pvpaie_0012_2024.
QString ZUBGestionBddSQL::ObtenirNomSchema(const QString& NomBaseJet, const QString& DosCode)
{
    const QString fichier = NomFichier(NomBaseJet);
    const QString nom = fichier.section(u'.', 0, 0).toUpper();
    // C_PAIEZUB must be excluded here to reach the last return, which keeps its own name as the
    // schema.
    if (nom.startsWith(u'C') && nom != u"C_PAIEZUB")
        return QStringLiteral("prod_commun");
    if (nom == u"D_COMPTA" || nom == u"D_IMMO" || nom == u"D_REVISION")
        return SchemaVerifie(QStringLiteral("compta_") + DosCode);
    if (nom == u"D_DSN")
        return SchemaVerifie(QStringLiteral("dsn_") + DosCode);
    // A payroll file is D_PAIE followed by its four-digit vintage.
    if (nom.contains(u"D_PAIE"))
        return SchemaVerifie(QStringLiteral("pvpaie_") + DosCode + u'_' + fichier.mid(6, 4));
    return SchemaVerifie(nom);
}

bool ZUBGestionBddSQL::ConnexionMariaDB(const QString& Login, const QString& Mdp, const QString& Serveur)
{
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // A null dialogue means no platform: the same login then goes straight to the server, and a
    // refusal raises on this path too.
    if (!connexion)
        return TMaintenanceSchemasSQL(Serveur, Login, Mdp).EstMariaDB();
    // The login has to succeed before IsMariaDb is asked; on refusal the error text comes from
    // this same connection object.
    if (!connexion->ConnectMaintenance(Login, Mdp, Serveur))
        throw EGestion(QStringLiteral("Erreur connexion Uqa : ") + connexion->GetMessageErreurComplet());
    return connexion->IsMariaDb();
}
