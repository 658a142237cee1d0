#include "U_ZUBParametre.h"

#include "SysUtils.h"
#include "U_ZUBLog.h"

#include <Exceptions.h>

namespace {

QString& Ligne()
{
    static QString ligne;
    return ligne;
}

// Longest stretch of the line a value is read from, switch name included.
constexpr int TailleFenetre = 512;

// Switches whose values never appear in a log.
const QStringList& SwitchsSecrets()
{
    static const QStringList secrets{QStringLiteral("/MDPC="), QStringLiteral("/MDPC_SQL="),
                                     QStringLiteral("/PASSCRYPTE="), QStringLiteral("/UUID="),
                                     QStringLiteral("-CONNEXION=")};
    return secrets;
}

QString EspacesStockes(QString Texte)
{
    return Texte.replace(u' ', ZUBParametre::EspaceStocke);
}

bool EstSeparateur(QChar c)
{
    return c == u'=' || c == u':';
}

// Whether Argument (upper-cased) is the switch Nom (upper-cased): the name,
// then the end of the argument or a separator; a name that ends with its
// separator only needs to begin the argument.
bool EstLeSwitch(QStringView Argument, QStringView Nom)
{
    if (Nom.isEmpty() || !Argument.startsWith(Nom)) return false;
    if (Argument.size() == Nom.size() || EstSeparateur(Nom.back())) return true;
    return EstSeparateur(Argument[Nom.size()]);
}

// Position in the line of the first argument that is the switch Param, -1
// when none is.
qsizetype PositionSwitch(const QString& Param)
{
    const QString ligne = UpperCase(Ligne());
    const QString nom = UpperCase(Param);
    qsizetype debut = 0;
    while (debut <= ligne.size()) {
        qsizetype fin = ligne.indexOf(u' ', debut);
        if (fin < 0) fin = ligne.size();
        if (EstLeSwitch(QStringView(ligne).mid(debut, fin - debut), nom)) return debut;
        debut = fin + 1;
    }
    return -1;
}

// The stored arguments of the line (the text before the leading blank first).
QStringList Arguments()
{
    return Ligne().split(u' ');
}

void ReconstruireLigne(const QStringList& arguments)
{
    Ligne() = arguments.join(u' ');
}

void AjouterArgument(const QString& Param, const QString& Valeur, bool IgnorerEspaces)
{
    // Blanks of the value are stored too, so that Lire gives the whole value
    // back and Remplacer finds it.
    if (IgnorerEspaces)
        Ligne() += u' ' + Param + Valeur;
    else
        Ligne() += u' ' + EspacesStockes(Param) + EspacesStockes(Valeur);
}

// The stored argument of switch Param with its current value.
QString ArgumentActuel(const QString& Param, QChar Separateur)
{
    return EspacesStockes(Param + ZUBParametre::Lire(Param, Separateur, u' '));
}

} // namespace

void ZUBParametre::Initialiser(const QStringList& Arguments)
{
    Ligne().clear();
    for (const QString& argument : Arguments) {
        const qsizetype egal = argument.indexOf(u'=');
        QString stocke = egal < 0 ? UpperCase(argument)
                                  : UpperCase(argument.left(egal)) + argument.mid(egal);
        Ligne() += u' ' + EspacesStockes(stocke);
    }
    ZUBLog::Ecrire(QStringLiteral("Paramètres"), ObtenirChaineMasquee());
}

void ZUBParametre::Initialiser(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    Initialiser(arguments);
}

void ZUBParametre::Finaliser()
{
    Ligne().clear();
}

QString ZUBParametre::ObtenirChaineComplete()
{
    return Ligne();
}

QString ZUBParametre::ObtenirChaineMasquee()
{
    QStringList arguments = Arguments();
    for (QString& argument : arguments) {
        const QString nom = UpperCase(argument);
        for (const QString& secret : SwitchsSecrets()) {
            if (nom.startsWith(secret) && argument.size() > secret.size()) {
                argument = argument.left(secret.size()) + QStringLiteral("********");
                break;
            }
        }
    }
    return arguments.join(u' ');
}

bool ZUBParametre::Existe(const QString& Param)
{
    return PositionSwitch(Param) >= 0;
}

QString ZUBParametre::Lire(const QString& Param, QChar Separateur, QChar SepParams)
{
    qsizetype position = PositionSwitch(Param + Separateur);
    if (position < 0) position = PositionSwitch(Param);
    if (position < 0) return QString();

    const QString fenetre = Ligne().mid(position, TailleFenetre);
    const qsizetype separateur = fenetre.indexOf(Separateur);
    const qsizetype fin = fenetre.indexOf(SepParams);
    // A separator beyond the end of the switch's own argument belongs to the
    // next switch: this one has no value.
    if (separateur < 0 || (fin >= 0 && fin < separateur)) return QString();

    QString valeur = fenetre.mid(separateur + 1);
    const qsizetype finValeur = valeur.indexOf(SepParams);
    if (finValeur >= 0) valeur.truncate(finValeur);
    return valeur.replace(EspaceStocke, u' ');
}

void ZUBParametre::Ajouter(const QString& Param, bool IgnorerEspaces)
{
    AjouterArgument(Param, QString(), IgnorerEspaces);
}

void ZUBParametre::Ajouter(const QString& Param, const QString& Valeur, bool IgnorerEspaces)
{
    AjouterArgument(Param, Valeur, IgnorerEspaces);
}

void ZUBParametre::Ajouter(const QString& Param, const char* Valeur, bool IgnorerEspaces)
{
    AjouterArgument(Param, QString::fromUtf8(Valeur), IgnorerEspaces);
}

void ZUBParametre::Ajouter(const QStringList& Param, bool IgnorerEspaces)
{
    for (const QString& p : Param) AjouterArgument(p, QString(), IgnorerEspaces);
}

void ZUBParametre::Ajouter(const QStringList& Param, const QStringList& Valeur, bool IgnorerEspaces)
{
    for (qsizetype i = 0; i < Param.size(); ++i) {
        if (i >= Valeur.size())
            throw ERangeError(QStringLiteral("Erreur d'étendue : pas de valeur pour le paramètre %1")
                                  .arg(Param[i]));
        AjouterArgument(Param[i], Valeur[i], IgnorerEspaces);
    }
}

void ZUBParametre::AjouterOuRemplacer(const QString& Param, const QString& Valeur, QChar Separateur)
{
    if (Existe(Param))
        Remplacer(Param, Valeur, Separateur);
    else
        Ajouter(Param, Valeur, false);
}

void ZUBParametre::Remplacer(const QString& Param, const QString& Valeur, QChar Separateur)
{
    const QString ancien = ArgumentActuel(Param, Separateur);
    const QString nouveau = EspacesStockes(Param + Valeur);
    QStringList arguments = Arguments();
    for (QString& argument : arguments)
        if (argument == ancien) argument = nouveau;
    ReconstruireLigne(arguments);
}

void ZUBParametre::Supprimer(const QString& Param, QChar Separateur)
{
    const QString ancien = ArgumentActuel(Param, Separateur);
    QStringList arguments = Arguments();
    // The argument is emptied; the blank before it stays.
    for (QString& argument : arguments)
        if (argument == ancien) argument.clear();
    ReconstruireLigne(arguments);
}

void ZUBParametre::ToutSupprimer()
{
    Ligne().clear();
}

void ZUBParametre::ToutSupprimerEtAjouter(const QString& Param, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QString& Param, const QString& Valeur, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, Valeur, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QString& Param, const char* Valeur, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, Valeur, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QStringList& Param, bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, IgnorerEspaces);
}

void ZUBParametre::ToutSupprimerEtAjouter(const QStringList& Param, const QStringList& Valeur,
                                          bool IgnorerEspaces)
{
    ToutSupprimer();
    Ajouter(Param, Valeur, IgnorerEspaces);
}
