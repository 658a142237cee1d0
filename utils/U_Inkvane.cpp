/*
 * Reads the signature client's settings from the user's registry key and runs the client on one
 * document. ZUBInkvaneInstalle must succeed first: it alone fills the folder from which
 * CertifierFichierZUBInkvane builds the program's path. The certification then writes the password
 * file, runs the client with the next session number and turns any outcome but exit code 2 into
 * EGestionZUBInkvane.
 */
#include "U_Inkvane.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "Registre.h"
#include "U_Cryptage.h"
#include "U_ZUBExecuter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString CleZUBInkvane = QStringLiteral("SOFTWARE\\ZUBSuite\\ZUBInkvane");

// The installation folder found by the last successful ZUBInkvaneInstalle.
QString& RepertoireInstallation()
{
    static QString repertoire;
    return repertoire;
}

QString LireValeur(const QString& Nom, bool& Trouvee)
{
    RegCle cle;
    QString valeur;
    // The value is read only once the key has opened; a failure of either step leaves Trouvee
    // false.
    Trouvee = cle.Ouvrir(HKEY_CURRENT_USER, CleZUBInkvane) == ERROR_SUCCESS && cle.LireChaine(Nom, valeur) == ERROR_SUCCESS;
    return valeur;
}

// "MdpDoc.ini" written for the owner only, and removed when it goes out of scope.
class TFichierMotDePasse {
public:
    TFichierMotDePasse(const QString& Chemin, const QByteArray& Contenu) : FFichier(Chemin)
    {
        // NewOnly refuses an existing file, so a leftover from an earlier run is deleted first.
        FFichier.remove();
        // Created for its owner alone: no moment when another user could read the password.
        if (!FFichier.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || FFichier.write(Contenu) != Contenu.size() || !FFichier.flush())
            throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2").arg(Chemin, FFichier.errorString()));
        FFichier.close();
    }
    ~TFichierMotDePasse() { FFichier.remove(); }
    TFichierMotDePasse(const TFichierMotDePasse&) = delete;
    TFichierMotDePasse& operator=(const TFichierMotDePasse&) = delete;

private:
    QFile FFichier;
};

} // namespace

bool ZUBInkvaneInstalle()
{
    bool trouvee = false;
    const QString repertoire = LireValeur(QStringLiteral("RepInstall"), trouvee);
    if (!trouvee || repertoire.isEmpty()) return false;
    RepertoireInstallation() = repertoire;
    return true;
}

int NumeroSessionZUBInkvane()
{
    bool trouvee = false;
    bool entier = false;
    const int session = LireValeur(QStringLiteral("Session"), trouvee).trimmed().toInt(&entier);
    // "41" gives 42, while a missing value or "abc" gives 1.
    return trouvee && entier ? session + 1 : 1;
}

bool CertifierFichierZUBInkvane(const QString& Fichier, const QString& MotDePasse, const QString& MotDePasseSecours)
{
    const QFileInfo document(CheminWindows::VersLocalSansResolution(Fichier));
    // The fallback serves only when MotDePasse is empty and it is not; with both empty the
    // password stays empty.
    const QString motDePasse = !MotDePasse.isEmpty() || MotDePasseSecours.isEmpty() ? MotDePasse : MotDePasseSecours;
    // Both values go in through a single arg call, so a file named "a%2.pdf" keeps its "%2"
    // instead of receiving the password there.
    const QString lignes = QStringLiteral("[MDPDOC]\r\nDOC_%1=%2\r\n")
                               .arg(document.fileName(), CrypterMotDePasse(motDePasse, CleMotDePasseZUBInkvane, false));
    // This object must stay a named local: its destructor deletes the file, after the client's run
    // and also when the throw below leaves the function.
    const TFichierMotDePasse demande(document.dir().filePath(QStringLiteral("MdpDoc.ini")), CodePage::EncoderAnsi(lignes));

    // The arguments go apart: a path holding quotes cannot change what the client is asked.
    const QStringList commande{CheminWindows::Joindre(RepertoireInstallation(), ProgrammeZUBInkvane), QStringLiteral("-CHEMIN_REP=") + Fichier,
                               QStringLiteral("-SESSION=") + QString::number(NumeroSessionZUBInkvane()), QStringLiteral("-FORCE_CERTIF=1")};
    int code = -1;
    try {
        code = ZUBExecuter::ExecArguments(commande);
    } catch (const Exception&) {
        // A launch that raises an Exception ends in the same error as a wrong exit code.
        code = -1;
    }
    if (code != 2)
        throw EGestionZUBInkvane(QStringLiteral("ZUBInkvane : erreur lors de la procédure de certification du fichier \"%1\"")
                                     .arg(document.fileName()));
    return true;
}
