#include "calculators/ui/reaction_kinematics_plot_command.h"

#include "calculators/reaction_kinematics_plot.h"
#include "plot/PlotWindowModel.h"
#include "plot/ui/TGraph.h"
#include "resultplots/ui/curve_window_view.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

namespace zefo {

TGraph* PlotReactionKinematics(QWidget* parent, Session& session, const ReactionKinematicsArgs& args)
{
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, session.options, session.calculation,
                             session.windows);
    graph->Create();
    graph->SetTitle("Reaction's Kinematics");
    graph->StartProgress();
    graph->repaint();
    const ReactionKinematicsPlot plot = BuildReactionKinematicsPlot(args, session.options, session.nuclear);
    graph->StopProgress();
    ShowCurveWindow(*graph, plot.window);
    graph->showMaximized();
    graph->Invalidate();
    return graph;
}

void PlotReactionKinematics(QWidget* parent, Session& session, double E, const Celement& A, double exA,
    const Celement& B, double exB, const Celement& C, double exC, const Celement& D, double exD,
    const Compound* target, int place, int energyOption, bool breakUp, double Q, double cmHalfWidth,
    double cmCentre, double labHalfWidth, double labAngle, double labHalfWidthC, double labAngleC,
    double labHalfWidthD, double labAngleD, double energyHalfWidth, double energy)
{
    ReactionKinematicsArgs args;
    args.E = E;
    args.A = A, args.B = B, args.C = C, args.D = D;
    args.exA = exA, args.exB = exB, args.exC = exC, args.exD = exD;
    args.target = target;
    args.place = place;
    args.energyOption = energyOption;
    args.breakUp = breakUp;
    args.Q = Q;
    args.cmHalfWidth = cmHalfWidth, args.cmCentre = cmCentre;
    args.labHalfWidth = labHalfWidth, args.labAngle = labAngle;
    args.labHalfWidthC = labHalfWidthC, args.labAngleC = labAngleC;
    args.labHalfWidthD = labHalfWidthD, args.labAngleD = labAngleD;
    args.energyHalfWidth = energyHalfWidth, args.energy = energy;
    PlotReactionKinematics(parent, session, args);
}

}   // namespace zefo
