#pragma once
// The check and repair of the open dossier's entry lines, month by month from the first month of
// the exercise to the end of the next one: a day beyond the end of its month, amounts not rounded
// to the cent, pivot amounts differing from the amounts of an entry in the exercise's currency,
// an oversized note, piece numbers holding characters the legal export refuses, and analytic
// rows that do not add up to their line (completed with rebalancing rows on the "#ANA" sections,
// or rebuilt from the account's automatic key). Each repair a reader should know of is written
// into the report as one or two lines. The interface import calls it with neither wait window nor
// report and AnalytiqueSeule true: only the analytic rows are repaired.
//
// Runs on the main thread against the open dossier; database failures propagate.

class TAttente;
class TStringList;

void VerifierEcrituresDossier(TAttente* Attente, TStringList* Rapport, bool AnalytiqueSeule);
