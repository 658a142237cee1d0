/*
 * Loads a macro script into one process-wide TEtatMacro and hands its lines out one at a time.
 * ChargerMacro fills Script, then readers look at the current line and consume it through
 * LireInstructionMacro or AvancerMacro; both move through DefinirIndexMacro, which keeps Index in
 * range. The report gathers in the same state, while waiting and printing go through replaceable
 * functions held apart from it. Nothing is locked.
 */
#include "ScriptMacro.h"

#include <CheminWindows.h>
#include <CodePage.h>
#include <SysUtils.h>
#include <TexteMontrable.h>
#include <U_ZUBChemin.h>
#include <U_ZUBParametre.h>

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {

// Texts kept after a report keyword.
constexpr int TailleTexteRapport = 255;

TEtatMacro& Etat()
{
    static TEtatMacro etat;
    return etat;
}

void Dormir(int Millisecondes)
{
    // Zero or a negative delay returns at once.
    if (Millisecondes > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Millisecondes));
}

std::function<void(int)>& Attente()
{
    static std::function<void(int)> attente = Dormir;
    return attente;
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
    // For "debut Lot Avril", blanc is 5 and the result is "DEBUT Lot Avril". The blank is part of
    // the 255 characters kept, which leaves 254 for the text.
    if (mot == u"DEBUT" || mot == u"FIN" || mot == u"MESSAGE")
        return mot + (blanc < 0 ? QString() : ligne.mid(blanc, TailleTexteRapport));
    return UpperCase(ligne);
}

QString PremierMot(const QString& Ligne)
{
    QString reste = Ligne;
    return ExtrairePremierMot(reste);
}

} // namespace

const TEtatMacro& EtatMacro()
{
    return Etat();
}

QString TitreCompteRenduMacro()
{
    return QStringLiteral("Compte-rendu multi-traitement");
}

void ChargerMacro(const QString& Fichier)
{
    TEtatMacro& etat = Etat();
    etat.ModeNoms = ZUBParametre::Existe(QStringLiteral("/NOMS"));
    // Done even when no script gets loaded, so a "STOP" left by an earlier replay does not act on
    // this one.
    QFile::remove(CheminControleMacro());
    // Delai and CompteRendu are not reset here and carry over from one load to the next.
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
        // Dropped lines leave no gap: Index counts the lines kept, not those of the file.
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
    // Clears the report, the delay and the /NOMS mode as well; the installed waiting and printing
    // functions stay.
    Etat() = TEtatMacro();
}

QString LigneMacroCourante()
{
    const TEtatMacro& etat = Etat();
    return etat.Index >= 0 && etat.Index < etat.Script.size() ? etat.Script[etat.Index] : QString();
}

void AvancerMacro()
{
    DefinirIndexMacro(Etat().Index + 1);
}

void DefinirIndexMacro(int Index)
{
    TEtatMacro& etat = Etat();
    // The upper bound is the line count itself, the finished position that MacroEnCours tests:
    // with 3 lines, advancing from 3 stays at 3.
    etat.Index = qBound(0, Index, static_cast<int>(etat.Script.size()));
}

void DefinirDelaiMacro(int Millisecondes)
{
    Etat().Delai = Millisecondes;
}

QString ExtrairePremierMot(QString& Ligne)
{
    const qsizetype blanc = Ligne.indexOf(u' ');
    if (blanc < 0) {
        QString mot = Ligne;
        Ligne.clear();
        return mot;
    }
    QString mot = Ligne.left(blanc);
    // Removes a single blank, so a second one stays at the head of the rest.
    Ligne = Ligne.mid(blanc + 1);
    return mot;
}

void AjouterCompteRendu(const QString& Ligne)
{
    if (Ligne.isEmpty()) return;
    // A line of the script or a message may carry what a user or a file gave: its control and
    // invisible characters are shown as their codes, its line breaks kept as a message's are.
    QString ligne = LignesMontrables(Ligne);
    Etat().CompteRendu.append(ligne.remove(u'"'));
}

void ViderCompteRendu()
{
    Etat().CompteRendu.clear();
}

bool LireInstructionMacro(const QString& Instruction, QString& Valeur)
{
    Valeur.clear();
    if (!MacroEnCours()) return false;
    QString reste = LigneMacroCourante();
    // The comparison is case-sensitive and script keywords are upper-cased, so Instruction must be
    // given in upper case. The word is cut from a copy, which leaves the script intact on a
    // mismatch.
    if (ExtrairePremierMot(reste) != Instruction) return false;
    const qsizetype pointVirgule = reste.indexOf(u';');
    Valeur = Trim(pointVirgule < 0 ? reste : reste.left(pointVirgule));
    AvancerMacro();
    return true;
}

int FinDeSectionMacro(int IndexEntete)
{
    const QStringList& script = Etat().Script;
    int profondeur = 0;
    // With a header at 0, "DEBUT" at 1 and 2 and "FIN" at 3 and 4, profondeur goes 1, 2, 1, 0 and
    // the answer is 5. A "FIN" met before any "DEBUT" also ends the search.
    for (int i = IndexEntete + 1; i < script.size(); ++i) {
        const QString mot = PremierMot(script[i]);
        if (mot == u"DEBUT")
            ++profondeur;
        else if (mot == u"FIN" && --profondeur <= 0)
            return i + 1;
    }
    return static_cast<int>(script.size());
}

QString CheminControleMacro()
{
    // shared fixed name: the replay's control file, written by whoever drives the replay and only
    // read and removed here.
    return ZUBChemin::GetCheminTemp() + QStringLiteral("/MACRO.LPS");
}

TControleMacro LireControleMacro()
{
    QFile fichier(CheminControleMacro());
    if (!fichier.open(QIODevice::ReadOnly)) return TControleMacro::Continuer;
    const QByteArray contenu = fichier.readAll();
    // The whole content must match byte for byte: lower case or a trailing line break gives
    // Continuer.
    if (contenu == "PAUSE") return TControleMacro::Pause;
    if (contenu == "LECTURE") return TControleMacro::Lecture;
    if (contenu == "STOP") return TControleMacro::Stop;
    return TControleMacro::Continuer;
}

void AttendreMacro(int Millisecondes)
{
    Attente()(Millisecondes);
}

std::function<void(int)> DefinirAttenteMacro(std::function<void(int)> Nouvelle)
{
    if (!Nouvelle) Nouvelle = Dormir;
    // The swap leaves the former function in Nouvelle, ready to be returned and put back later.
    Attente().swap(Nouvelle);
    return Nouvelle;
}

namespace {

std::function<void(const QString&, const QStringList&)>& Impression()
{
    static std::function<void(const QString&, const QStringList&)> impression;
    return impression;
}

} // namespace

void ImprimerCompteRenduMacro()
{
    // Calling an empty std::function would throw, hence the test. The report is not emptied by
    // printing.
    if (Impression()) Impression()(TitreCompteRenduMacro(), Etat().CompteRendu);
}

void DefinirImpressionCompteRenduMacro(std::function<void(const QString&, const QStringList&)> Nouvelle)
{
    Impression() = std::move(Nouvelle);
}
