#include "ScriptMacro.h"

#include <CheminWindows.h>
#include <CodePage.h>
#include <SysUtils.h>
#include <U_ZUBChemin.h>
#include <U_ZUBParametre.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Texts kept after a report keyword.
constexpr int TailleTexteRapport = 255;

TEtatMacro& Etat()
{
    static TEtatMacro etat;
    return etat;
}

// Component names and keywords are case-insensitive: a line is upper-cased
// whole, except the texts of the report lines, which keep their case.
// An empty result drops the line (blank line or comment).
QString NormaliserLigne(const QString& Brute)
{
    const QString ligne = Trim(Brute);
    if (ligne.isEmpty() || ligne.startsWith(u';')) return QString();
    const qsizetype blanc = ligne.indexOf(u' ');
    const QString mot = UpperCase(blanc < 0 ? ligne : ligne.left(blanc));
    if (mot == u"DEBUT" || mot == u"FIN" || mot == u"MESSAGE")
        return mot + (blanc < 0 ? QString() : ligne.mid(blanc, TailleTexteRapport));
    return UpperCase(ligne);
}

} // namespace

const TEtatMacro& EtatMacro()
{
    return Etat();
}

void ChargerMacro(const QString& Fichier)
{
    TEtatMacro& etat = Etat();
    etat.ModeNoms = ZUBParametre::Existe(QStringLiteral("/NOMS"));
    QFile::remove(ZUBChemin::GetCheminTemp() + QStringLiteral("/MACRO.LPS"));
    etat.Index = 0;

    const QString nom = Fichier.isEmpty() ? ZUBParametre::Lire(QStringLiteral("/MACRO"), u'=', u' ') : Fichier;
    const QString chemin = nom.isEmpty() ? QString() : CheminWindows::VersLocal(nom);
    QFile fichier(chemin);
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile() || !fichier.open(QIODevice::ReadOnly)) {
        etat.Script.clear();
        etat.ScriptCharge = false;
        return;
    }
    const QString texte = CodePage::DecoderFichier(fichier.readAll(), TEncodageTexte::Ansi);
    etat.Script.clear();
    for (const QString& brute : texte.split(u'\n')) {
        QString ligne = NormaliserLigne(brute);
        if (!ligne.isEmpty()) etat.Script.append(ligne);
    }
    etat.ScriptCharge = true;
}

bool MacroEnCours()
{
    const TEtatMacro& etat = Etat();
    return etat.ScriptCharge && etat.Index < etat.Script.size();
}

void LibererMacro()
{
    Etat() = TEtatMacro();
}
