#!/usr/bin/env python3
"""Writes src/settings/option_key_tables.cpp, the key tables of the option file and the settings file.

The layout below gives, per visit of a section, the keys in the order the files are written and how each
value is written. Everything else comes from the record headers: the field a key is bound to (found by the
key in the field's comment, "[Section] "Key"" for the records that span many sections, or by the field's
name), its C++ type (and so how it is stored) and its initial value (the default of a missing key, unless
the layout names another one). A key that matches no field, or more than one, stops the script.

    python3 tools/make_option_keys.py              # writes src/settings/option_key_tables.cpp
    python3 tools/make_option_keys.py --verify     # compares with the committed file, writes nothing

Python 3.8 or newer, standard library only; deterministic output.
"""
import argparse
import pathlib
import re
import shlex
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "src/settings/option_key_tables.cpp"

# record name -> (C++ expression of the record inside OptionTargets t, header, struct name, keyed by section)
RECORDS = {
    "option": ("t.options->option", "src/options/s_option.h", "s_option", True),
    "values": ("t.options->values", "src/options/ProgramOptionValues.h", "ProgramOptionValues", True),
    "resolution": ("t.options->resolution", "src/options/s_resolution_options.h", "s_resolution_options", False),
    "scheme": ("t.options->scheme", "src/options/s_scheme_options.h", "s_scheme_options", False),
    "dataFit": ("t.options->dataFit", "src/options/s_datafit_options.h", "s_datafit_options", False),
    "dataTW": ("t.options->dataTW", "src/options/s_datatw_options.h", "s_datatw_options", False),
    "plotDetectors": ("t.options->plotDetectors", "src/options/s_plot_detectors.h", "s_plot_detectors", False),
    "secondaryTarget": ("t.options->secondaryTarget", "src/options/s_ST_option.h", "s_ST_option", False),
    "rayFile": ("t.options->rayFile", "src/options/s_RayFileData.h", "s_RayFileData", False),
    "identOptions": ("t.options->identOptions", "src/options/s_ident_options.h", "s_ident_options", False),
    "gamma": ("t.gammaDetector->", "src/transport/s_gamma_detector.h", "s_gamma_detector", False),
    "csFile": ("t.crossSectionFile->", "src/nucdata/CSfile.h", "CSfile", False),
    "mass": ("t.massChoice->", "src/settings/option_keys.h", "MassChoice", False),
}

LISTS = {
    "DecayModeKeys": ["Doesntexist", "Stable", "Betap", "Betam", "Betap_Betam", "Alpha", "Alpha_Betap",
                      "Alpha_Betam", "Proton", "Proton_Betap", "Proton_Alpha", "Spontaneous_fission",
                      "SF_Betap", "SF_Betam", "SF_Alpha", "Unbound", "Unknown", "Betam_n", "Betap_p"],
    "EvaporationChannels": ["1n", "2n", "1p", "2p", "a", "d", "t", "3he", "Fis", "Brkup", "Gamma"],
}

# Rows: "key" format [read=...] [len=N] [trim] [default=X] [in-force] [write-only] [computed] [field=...]
# The format "text" marks a text key. "for v in A..B:" and "for v in LIST:" repeat a row ({v}, {index}).
LAYOUT = r'''
file option

section Distribution group=option:0 records=values
"NPsimple" %d in-force
"NPcharge_states" %d
"NPforOptimalTargetPlot" %d write-only field=values.TargetOptimization_NPforOptimalTargetPlot
"NPwedge" %d

section Display group=option:0 records=option
"display1" %d
"display2" %d
"threshold" %6.1e
"Spline for Optimal Target plot" %d write-only field=option.TargetOptimization_Spline_for_Optimal_Target_plot
"AngleTargetStripper" %d
"ChargeState" %d
"CrossSection_FitFile" %d
"CheckCfgFiles" %d
"CheckOptFiles" %d
"BrhoMaxMean" %d
"BrhoMaxMeanLeftRight" %d
"ShowTime" %d
"AA_show" %d

section Scheme group=option:0 records=scheme
"Work" %d

section Resolution group=option:1 records=resolution
"Time Resolution" %.3f trim
"Xspace Resolution" %.3f trim default=0.3
"Yspace Resolution" %.3f trim default=0.3
"Material defect value procent" %.3f trim
"Material defect value micron" %.3f trim default=0.5
"Material defect procent or micron" %d trim
"Energy value procent" %.3f trim
"Energy value MeV" %.3f trim
"Energy procent or MeV" %d trim

section Plots group=option:1 records=option,values,plotDetectors
"log" %1d
"fill" %1d
"ident" %1d
"N_distributions" %2.0f
"threshold" %6.1e
"MCtransform" %d
"MCpixel" %d
"MCpixelTrans" %d
"Turn Y-title" %d
"Turn SCREEN Y-title" %d
"Print Output for elements" %d
"Zscale_mult" %f
"ChargeStates" %d
"Reaction" %d
"dE-detector" text len=4
"dE2-detector" text len=4
"TKE-detector" text len=4
"X-detector" text len=4
"X2-detector" text len=4
"Y-detector" text len=4
"TOF start" text len=4
"TOF stop" text len=4
"Brho plot" text len=4
"Wedge plot" text len=4
"RO_Tilting" text len=4
"RO_Stopper" text len=4
"RO_Wedge" text len=4
"UseCondition" %1d
"ConditionBlock" text len=4
"Acquisition start" %d
"HF diviser" %d
"StragglingDecrease" %f

section Evaporation group=option:3 records=option,values
"NPevaporation" %d
"Gamma_Surface" %.3f
"MethodSearchApf" %d
"Calculate ablation" %d write-only
"Create CS references file" %d write-only
"Create PD references file" %d write-only
"Make a full version of CS file" %d
"State density mode" %d
"TakeAccountUnstable" %d
"GeomAA_Correction" %d
"Tunnelling" %d
"AvoidUnboundCS" %d
"ProtectedChannels" %d
"R_Evaporation" %.3f
"Mode_manual" %d
"Energy_in_T" %.3f
"EvaporationVelocity" %d
"DeltaOddEven" %.3f
"DeltaOddEvenFission" %.3f
"BreakupTemperature050" %.3f
"BreakupTemperature150" %.3f
"BreakupTemperature250" %.3f
"BreakupDiffuseness" %.3f
"DissipationKramers" %d
"DissipationStepFunction" %d
"DissipationBeta" %.3f
for key in EvaporationChannels: "{key}" %d in-force field=values.EvaporationChannelSwitches[{index}]

section EvapAuto group=option:4 records=values
"tunneling_Auto_a0" %.5f
"tunneling_Auto_a1" %.5f
"tunneling_Auto_a2" %.5f
"Auto_A_Bound" %d
"Auto_A_Pairing" %d

section Excitation group=option:5 records=values
"Method" %d
"Thermalization" %d
"ThermaTimeCoef" %e
"SigmaCoef_A" %.3f
"FactorCoef1" %.3f
"FactorCoef2" %.3f
"Friction" %d
"FrictionCoef1" %.3f
"FrictionCoef2" %.3f
"Hole Depth" %.3f
"EE_C_mode" %d
"EnergyCoef_CB0" %.7f
"EnergyCoef_CB1" %.7f
"EnergyCoef_CB2" %.7f
"SigmaCoef_CB0" %.7f
"SigmaCoef_CB1" %.7f
"SigmaCoef_CB2" %.7f
"MeanTemperature" %.3f

section Mechanism group=option:6 records=option,values,mass
"Reaction" %d
"Scattering" %d
"ChargeState" %d
"EnergyLoss" %d
"EnergyStraggling" %d
"AngularStraggling" %d
"EnerStrag_method" %d
"EnerStrag_shape" %d
"equil_thickness" %d
"CoefStraggK1" %.3f
"CoefStraggK2" %.3f
"G_LeonD" %.4f
"G_LeonA" %.4f
"G_LeonP" %.6f
"ChargeStateOptimimzation" %d
"ZmQ_AfterReaction" %d
"MassFormula" %d
"MassDataBase" %d
"MassMethod" %d
"UseChargeForEnergy" %d
"EnergyValueForChargeAuto" %.3f
"EquilibriumMode" %d
"UB_Global" %.3f
"MinZ_Global" %d

section Velocity group=option:7 records=option,values
"Method" %d
"V0" %.3f
"VelocityExceed" %d
"ShiftVV0" %.3f
"BindingEnergyVV0" %.3f
"RamiPrefragment" %d
"K_Morr" %.4f
"K_Morr_Half" %.4f
"Symmetry" %d
"Pfaff" %d
"ChargeExchange_Pfaff" %d

section Momentum group=option:7 records=option,values
"Method" %d
"Asymmetry" %.3f
"Sigma0" %.3f
"SigmaM" %.3f
"SigmaD" %.3f
for i in 0..1: "sigma_corr{i}" %d field=option.Momentum_sigma_corr[{i}]

section Mechanism group=option:7 records=option,values
"CrossSection" %d
"EPAX_p_Norm" %.4f
"EPAX_p_Un" %.4g
"EPAX_p_Up0" %.4g
"EPAX_p_Up1" %.4g
"EPAX_p_Up2" %.4g
"EPAX_p_H" %d

section Friedman group=option:8 records=option
"Apf" %d
"Coulomb" %d
"Mode" %d

section Convolution group=option:9 records=option,values
"Method" %d
"SigmaConvol" %.3f
"Coef0" %.3f
"Coef1" %.3f
"Coef2" %.3f
"Shift0" %.3f
"Shift1" %.3f
"Shift2" %.3f

section Internet group=option:10 records=values
"ZEFO web-site" %d
"ZEFO version web-site" %d
"ZEFO ftp-site" %d
"periodicity" %d
"CheckingDate" text len=199 computed

section MSP144 group=option:11 records=values
"det_a" %.4f
"det_b" %.4f
"det_x1" %.4f
"det_x2" %.4f
"det_xm" %.4f

section Scheme group=option:12 records=scheme
"Width" %d
"Height" %d
"Margin" %d
"bckgrnd" %d
"target" %ul field=scheme.colours[@kSchemeColourKeys]
"stripper" %ul field=scheme.colours[@kSchemeColourKeys]
"dipole" %ul field=scheme.colours[@kSchemeColourKeys]
"elec_dipole" %ul field=scheme.colours[@kSchemeColourKeys]
"quadro" %ul field=scheme.colours[@kSchemeColourKeys]
"wedge" %ul field=scheme.colours[@kSchemeColourKeys]
"wien" %ul field=scheme.colours[@kSchemeColourKeys]
"material" %ul field=scheme.colours[@kSchemeColourKeys]
"drift" %ul field=scheme.colours[@kSchemeColourKeys]
"slits" %ul field=scheme.colours[@kSchemeColourKeys]
"rotate" %ul field=scheme.colours[@kSchemeColourKeys]
"selected" %ul field=scheme.colours[@kSchemeColourKeys]
"shift" %ul field=scheme.colours[@kSchemeColourKeys]
"GNS" %ul field=scheme.colours[@kSchemeColourKeys]
"D6" %ul field=scheme.colours[@kSchemeColourKeys]
"FC" %ul field=scheme.colours[@kSchemeColourKeys]
"Kicker" %ul field=scheme.colours[@kSchemeColourKeys]
"Buncher" %ul field=scheme.colours[@kSchemeColourKeys]
"Solenoid" %ul field=scheme.colours[@kSchemeColourKeys]
"Delay" %ul field=scheme.colours[@kSchemeColourKeys]
"Fit" %ul field=scheme.colours[@kSchemeColourKeys]
"disable" %ul field=scheme.colours[@kSchemeColourKeys]

section Fusion group=option:14 records=option
"BarrierShape" %d
"H_omega" %.3f
"P_CN" %d
"UseVanishing" %d
"VanishMode" %d
"Potential" %d
"WS_V0" %.3f
"WS_R0" %.3f
"WS_a" %.3f
"Diffuseness" %.3f

section Fission group=option:15 records=option
"FisAngDistShape" %d
"FisMomCutForAngDist" %d
"FisOddEvenCorrections" %d
"FisPostScissionEvaporation" %d
"N0" %d
"dU0" %.4f
"C0" %.4f
"cpol0" %.4f
"width0" %.4f
"N1" %d
"dU1" %.4f
"C1" %.4f
"cpol1" %.4f
"width1" %.4f
"FisTXEmethod" %d
"Fis_f" %.5f
"FisEXsigma" %.4f

section CoulombFission group=option:16 records=option
"FisDeexcitFunctionPoints" %d
"FisEXmanually" %.3f
"FisCSmanually" %.3f

section AbrasionFission group=option:17 records=option
"Velocity" %d
"HML" %d
"Eboundary1" %.3f
"Eboundary2" %.3f
"Zb_coef" %.3f

section CSfile group=option:18 records=csFile
"AppendOverwrite" %d default=1
"AttachedInside" %d default=0
"ShowCSinPlot" %d default=1
"Chi2" %d default=1

section ChargeSuppression group=option:19 records=values
"FragmentIndivid" %.3e
"FragmentTotal" %.3e
"BeamIndivid" %.3e
"BeamTotal" %.3e

section FisCS_suppression group=option:20 records=option
"Global" %.3e
"TKE" %.3e

section FissionBarrier group=option:21 records=option,values
"Factor" %.3f
"Mode" %d
"OddEven" %d
"Shell" %d
"InOutMax" %d
"ModeForUser" %d
"DeltaOddEven_N" %.3f
"DeltaOddEven_Z" %.3f

section SecReactions group=option:22 records=option,values
"NPsecondary_reactions" %d
"SecondaryReactions" %d
"CrossSectionSR" %d
"fiss_ellipse" %d
"fiss_NdeltaTop" %d
"fiss_ZdeltaTop" %d
"fiss_NdeltaBot" %d
"fiss_ZdeltaBot" %d
"fiss_FilterUse0" %d
"fiss_FilterUse1" %d
"fiss_FilterUse2" %d
"frag_ellipse" %d
"frag_NdeltaTop" %d
"frag_ZdeltaTop" %d
"frag_NdeltaBot" %d
"frag_ZdeltaBot" %d
"frag_FilterUse0" %d
"frag_FilterUse1" %d
"frag_FilterUse2" %d

section DataFit group=option:23 records=dataFit
"Emin" %.3f
"Emax" %.3f
"E_N" %d
"Smin" %.3f
"Smax" %.3f
"S_N" %d
"coef0" %.3f
"coef1" %.3f
"coef2" %.3f
"coef3" %.3f
"Divide" %d

section TargetOptimization group=option:24 records=option,values
"NPforOptimalTargetPlot" %d
"Spline for Optimal Target plot" %d
"Mode" %d

section DataTW group=option:25 records=dataTW
"T_N" %d
"W_N" %d
"W2_N" %d
"coef0" %.3f
"coef1" %.3f
"coef2" %.3f
"dP" %d
"dN" %d
"PrimaryBeam" %d
"WedgeAngle" %d

section GammaDetector group=option:26 records=gamma
"coef0" %.6f
"coef1" %.6f
"coef2" %.6f default=-5.921988
"coef3" %.6f
"coef4" %.6f
"area" %.3f
"distance" %.3f
"geom_eff" %.3f
"mode" %d
"UseEnergy" %d
"UseGeom" %d
"threshold" %.3f
"start" %.3f
"gate" %.3f default=10
"useTOFforZQ0" %d
"EnergyCell" %.3f
"GammaPerFragment" %.3f default=0.01

section SecTarget group=option:27 records=secondaryTarget
"NPforST" %d
"tertiary" %d
"method" %d
"threshold" %.4g

section MC_options group=option:28 records=option
"HighOrder" %d
"strag_ang" %d
"strag_ene" %d
"strag_lat" %d
"resolution" %d
"XYresolution" %d
"MC_RadialSign" %d
"defect" %d
"charge" %d
"loss_reaction" %d
"ang_acceptance" %d
"reaction_ang" %d
"reaction_mom" %d
"CS_use" %d
"XY_orientation" %d
"Envelope_show" %d
"Use_bore" %d
"AZQ_Xsigma" %.4f
"AZQ_Ysigma" %.4f
"outside_cikl" %d
"outside_sigma" %d

section ProtonPickup group=option:29 records=option
"Estart" %.3g
"Eabrasion" %.3g
"Epickup" %.3g
"Width" %.3g
"Lambda" %.3g
"mode" %d
"CS" %d

section RayFile group=option:30 records=rayFile
"Mode" %d
"Unit" %d
"Ncolumn" %d
"Nlocations" %d
"Nfields" %d
"Nrays" %d
"Separator" %d
"Header" %d
"WriteRays" %d
"X_axis" %d
"Y_axis" %d
for i in 0..14: "order{i:02d}" %d field=rayFile.order[{i}]
for i in 0..9: "locat{i:02d}" %d field=rayFile.locat[{i}]

section Levmar group=config:0 records=values
"Niter" %d
"Bounds" %d
"Example" %d
for i in 0..4: "opt{i}" %.3e field=values.Levmar_opt[{i}]

section RadiationRes group=config:1 records=values
"IrrRate" %.4e
"IrrTime" %.4e
"DecayTime" %.4e

section RadiationRes group=config:2 records=option
"AbsErr" %.3e
"RelErr" %.3e
"Y_threshold" %.3e
"model" %d
"Nimplant" %d
"Nfinal" %d
"NdistPlot" %d
"IsotopesToPlot" %d
"T12min" %.3e
"T12max" %.3e
"plot2D" %d
"Conservation" %d

file settings

section Display group=none records=option
"3d-animation" %1d
"navigation" %1d
"sound" %1d
"ShowFit" %1d

section MatrixEnvelope group=none records=option
"XY" %1d
"L" %1d
"Matrix" %1d
"Dimension" %1d
"Diagonal" %1d

section Display group=none records=option
"ShowUnbound" %1d
"ShowUnknown" %1d
"DiscoveryHistory" %1d

section Mechanism group=none records=option
"ionization_energy" %d

section Calculation group=none records=values
"Tweak" %.3f
"Threads" %d

section Plot group=none records=values
"NP_fusion_plot" %d

section Display group=none records=values
"TOI_background" %u read=colour

section ProtonDecay group=none records=option
"Code" %d
"Use" %d
"L_1p" %d
"L_2p" %d
"Radius" %.3g

section AlphaDecay group=none records=option
"Model" %d

section SpontaneousFission group=none records=option
"Model" %d

section ClusterEmission group=none records=option
"Radius" %.3g
"Code" %d
"Z_cluster" %d
"A_cluster" %d

section Display group=none records=option
"IncludeUnbound" %d
"HalflifeThresholdUnbound" %.3e
"HalflifeThresholdStable" %.3e
"DecayBranchRatio" %.3f

section RDG_Ident group=none records=identOptions
"Width" %d default=0 field=identOptions.identText.Width
"Height" %d default=1 field=identOptions.identText.Height
"Italic" %d default=0 field=identOptions.identText.Italic
"Bold" %d default=1 field=identOptions.identText.Bold
"Under" %d default=0 field=identOptions.identText.Under
"Show" %d default=1 field=identOptions.identText.Show
"Color" %d default=0 field=identOptions.identText.Color
"VShift" %d default=0 field=identOptions.identText.VShift

section RDG_Value group=none records=identOptions
"Width" %d default=-2 field=identOptions.valueText.Width
"Height" %d default=-2 field=identOptions.valueText.Height
"Italic" %d default=1 field=identOptions.valueText.Italic
"Bold" %d default=0 field=identOptions.valueText.Bold
"Under" %d default=0 field=identOptions.valueText.Under
"Show" %d default=1 field=identOptions.valueText.Show
"Color" %d default=0 field=identOptions.valueText.Color
"VShift" %d default=0 field=identOptions.valueText.VShift
"Dim" %d default=1 field=identOptions.Dim
"Sec" %d default=1 field=identOptions.Sec
"SecS" %d default=0 field=identOptions.SecS
"CellBorder" %d default=0 field=identOptions.CellBorder
"Grid" %d default=1 field=identOptions.Grid
"Slits" %d default=1 field=identOptions.Slits
"BorderColor" %ul default=8302127 field=identOptions.BorderColor

section Decay_Font group=none records=scheme
for key in DecayModeKeys: "{key}" %ul field=scheme.decayFont[{index}]

section Decay_Background group=none records=scheme
for key in DecayModeKeys: "{key}" %ul field=scheme.decayBackground[{index}]

section Decay_Label group=none records=scheme
for key in DecayModeKeys: "{key}" %ul field=scheme.decayLabel[{index}]
'''


class LayoutError(Exception):
    pass


# ---------------------------------------------------------------------------------------------------------
# Reading the record headers

def lex(text):
    """(masked, code, comments): masked is the text with literal contents and comments blanked, code the
    text with only the comments blanked (both of the text's length), comments the comment of each line."""
    masked, code, comments = [], [], [""] * (text.count("\n") + 1)
    i, line, n = 0, 0, len(text)
    while i < n:
        ch = text[i]
        if ch == "\n":
            masked.append(ch)
            code.append(ch)
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            comments[line] = text[i + 2:end].strip()
            masked.append(" " * (end - i))
            code.append(" " * (end - i))
            i = end
        elif ch in "\"'":
            j = i + 1
            while j < n and text[j] != ch and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            closed = j < n and text[j] == ch
            end = j + 1 if closed else j
            masked.append(ch + " " * (end - i - 2) + ch if closed else ch + " " * (end - i - 1))
            code.append(text[i:end])
            i = end
        else:
            masked.append(ch)
            code.append(ch)
            i += 1
    return "".join(masked), "".join(code), comments


def find_block(text, pattern):
    """The text between the braces that follow the first match of pattern (outside comments)."""
    masked = lex(text)[0]
    m = re.search(pattern, masked)
    if not m:
        return None
    start = masked.index("{", m.end() - 1)
    depth = 0
    for i in range(start, len(masked)):
        if masked[i] == "{":
            depth += 1
        elif masked[i] == "}":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    raise LayoutError("unbalanced braces after " + pattern)


def statements(body):
    """(statement, comment) for each statement at the top level of a struct body; the comment joins the
    comments of the lines the statement spans."""
    masked, code, comments = lex(body)
    out = []
    stmt, lines, depth, line = "", [], 0, 0
    for ch, plain in zip(code, masked):
        if ch == "\n":
            line += 1
            stmt += " "
            continue
        if ch.strip() and line not in lines:
            lines.append(line)
        stmt += ch
        if plain in "{(":
            depth += 1
        elif plain in "})":
            depth -= 1
            if depth == 0 and plain == "}" and is_function(stmt):
                stmt, lines = "", []
        elif plain == ";" and depth == 0:
            comment = " ".join(comments[n] for n in lines if comments[n])
            out.append((stmt.strip(), comment))
            stmt, lines = "", []
    return out


def is_function(stmt):
    s = re.sub(r"^\s*(public|private|protected)\s*:", "", stmt)
    paren = s.find("(")
    if paren < 0:
        return False
    eq = s.find("=")
    brace = s.find("{")
    return (eq < 0 or paren < eq) and (brace < 0 or paren < brace)


def split_top(text, sep=","):
    parts, depth, cur = [], 0, ""
    for ch, plain in zip(text, lex(text)[0]):
        if plain in "{(<[":
            depth += 1
        elif plain in "})>]":
            depth -= 1
        if plain == sep and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


class Field:
    def __init__(self, name, ctype, count, init, comment):
        self.name, self.ctype, self.count, self.init, self.comment = name, ctype, count, init, comment


class Header:
    def __init__(self, path):
        self.path = path
        self.text = (ROOT / path).read_text()
        self.aliases = {m.group(1): m.group(2).strip()
                        for m in re.finditer(r"using\s+(\w+)\s*=\s*([^;]+);", self.text)}

    def struct(self, name):
        body = find_block(self.text, r"\b(?:struct|class)\s+" + name + r"\b[^;{]*\{")
        if body is None:
            raise LayoutError(f"{self.path}: no struct {name}")
        fields = {}
        for stmt, comment in statements(body):
            stmt = re.sub(r"^\s*(public|private|protected)\s*:", "", stmt).strip().rstrip(";").strip()
            if not stmt or is_function(stmt) or re.match(r"(static|using|enum|friend|template|typedef)\b", stmt):
                continue
            ctype, rest = self.split_type(stmt)
            for declarator in split_top(rest):
                m = re.match(r"(\w+)\s*(?:\[\s*(\w+)\s*\])?\s*(?:=\s*(.*)|(\{.*\}))?$", declarator, re.S)
                if not m:
                    raise LayoutError(f"{self.path}: cannot read the field '{declarator}'")
                init = m.group(3) if m.group(3) is not None else m.group(4)
                fields[m.group(1)] = Field(m.group(1), ctype, m.group(2), init.strip() if init else None, comment)
        return fields

    @staticmethod
    def split_type(stmt):
        m = re.match(r"(?:mutable\s+|const\s+)*([A-Za-z_][\w:]*)", stmt)
        end = m.end()
        ctype = m.group(1)
        if end < len(stmt) and stmt[end] == "<":
            depth = 0
            for i in range(end, len(stmt)):
                if stmt[i] == "<":
                    depth += 1
                elif stmt[i] == ">":
                    depth -= 1
                    if depth == 0:
                        ctype += stmt[end:i + 1]
                        end = i + 1
                        break
        return ctype, stmt[end:].strip()

    def constant(self, name):
        m = re.search(r"\b" + name + r"\s*=\s*(\{.*?\})\s*;", self.text, re.S)
        if not m:
            raise LayoutError(f"{self.path}: no constant {name}")
        return m.group(1)

    def element_type(self, ctype):
        ctype = self.aliases.get(ctype, ctype)
        m = re.match(r"std::array<\s*([\w:]+)\s*,", ctype)
        return m.group(1) if m else ctype


SCALARS = {"int": "int", "short": "short", "double": "double", "bool": "bool", "std::string": "std::string",
           "std::uint32_t": "std::uint32_t"}


def literal(init, header):
    """The default text of a scalar initializer: a number, or a quoted text."""
    if init is None:
        return "0"
    init = init.strip()
    if init.startswith("{") and init.endswith("}"):
        inner = init[1:-1].strip()
        return literal(inner if inner else None, header)
    if init in ("true", "false"):
        return "1" if init == "true" else "0"
    if init == "kMissingValue":
        return "-777"
    if re.fullmatch(r"-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", init):
        return init
    if re.fullmatch(r'"(\\.|[^"\\])*"', init):
        return init
    raise LayoutError(f"{header.path}: cannot take a default from '{init}'")


def element_init(init, index, header):
    """The initializer of element index of an array field."""
    if init is None:
        return None
    init = init.strip()
    if re.fullmatch(r"[A-Za-z_]\w*", init):
        init = header.constant(init)
    if not (init.startswith("{") and init.endswith("}")):
        raise LayoutError(f"{header.path}: cannot index the initializer '{init}'")
    elements = split_top(init[1:-1])
    if not elements:
        return None
    if index >= len(elements):
        raise LayoutError(f"{header.path}: initializer '{init}' has no element {index}")
    return elements[index]


class Binding:
    def __init__(self, expression, ctype, default, comment):
        self.expression, self.ctype, self.default, self.comment = expression, ctype, default, comment


class Records:
    def __init__(self):
        self.headers = {}

    def header(self, path):
        if path not in self.headers:
            self.headers[path] = Header(path)
        return self.headers[path]

    def bind_path(self, record, path, key):
        """A field given as record.member[.member][index]."""
        base, header_path, struct, _ = RECORDS[record]
        header = self.header(header_path)
        fields = header.struct(struct)
        expression = base
        members = path.split(".")
        for n, member in enumerate(members):
            m = re.fullmatch(r"(\w+)(?:\[(@?\w+)\])?", member)
            if not m:
                raise LayoutError(f"cannot read the field path '{path}'")
            name, index = m.group(1), m.group(2)
            if name not in fields:
                raise LayoutError(f"{header.path}: {struct} has no field {name}")
            field = fields[name]
            if index is not None and index.startswith("@"):
                keys = [k.strip().strip('"') for k in split_top(header.constant(index[1:])[1:-1])]
                if key not in keys:
                    raise LayoutError(f"{header.path}: '{key}' is not in {index[1:]}")
                index = str(keys.index(key))
            expression += ("" if expression.endswith("->") else ".") + name
            expression += f"[{index}]" if index is not None else ""
            if n + 1 < len(members):
                struct = field.ctype
                fields = header.struct(struct)
                continue
            if index is not None:
                ctype = header.element_type(field.ctype)
                init = element_init(field.init, int(index), header)
            else:
                ctype, init = field.ctype, field.init
            if ctype not in SCALARS:
                raise LayoutError(f"{header.path}: {name} has the type {ctype}, which no key can hold")
            default = None
            try:
                default = literal(init, header)
            except LayoutError:
                pass
            return Binding(expression, ctype, default, field.comment)

    def find(self, candidates, section, key):
        """The one field of the candidate records that names the key."""
        found = []
        for record in candidates:
            _, header_path, struct, sectioned = RECORDS[record]
            for field in self.header(header_path).struct(struct).values():
                quoted = re.findall(r'"([^"]*)"', field.comment)
                if sectioned:
                    hit = re.search(r"\[" + re.escape(section) + r"\]\s*\"" + re.escape(key) + '"', field.comment)
                else:
                    hit = (quoted and quoted[0] == key) or field.name == key
                if hit and not field.count:
                    found.append((record, field.name))
        if len(found) != 1:
            what = "no field" if not found else "several fields (" + ", ".join(f"{r}.{n}" for r, n in found) + ")"
            raise LayoutError(f"[{section}] \"{key}\": {what} in {', '.join(candidates)}")
        record, name = found[0]
        return self.bind_path(record, name, key)


# ---------------------------------------------------------------------------------------------------------
# The layout

def expand(line):
    m = re.match(r"for\s+(\w+)\s+in\s+([^:]+):\s*(.*)$", line)
    if not m:
        return [line]
    var, source, template = m.groups()
    r = re.fullmatch(r"(\d+)\.\.(\d+)", source.strip())
    values = list(range(int(r.group(1)), int(r.group(2)) + 1)) if r else LISTS[source.strip()]
    return [template.format(**{var: v, "index": i}) for i, v in enumerate(values)]


def parse_layout(records):
    files = {}
    current, section = None, None
    for raw in LAYOUT.split("\n"):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("file "):
            current = files.setdefault(line.split()[1], [])
            continue
        if line.startswith("section "):
            words = line.split()
            opts = dict(w.split("=", 1) for w in words[2:])
            section = {"name": words[1], "group": opts["group"], "records": opts["records"].split(","), "keys": []}
            current.append(section)
            continue
        for row in expand(line):
            section["keys"].append(parse_row(row, section, records))
    return files


def parse_row(row, section, records):
    words = shlex.split(row)
    key, fmt, flags = words[0], words[1], words[2:]
    opts = {}
    for flag in flags:
        name, _, value = flag.partition("=")
        opts[name] = value
    where = f"[{section['name']}] \"{key}\""
    if "field" in opts:
        record, _, path = opts["field"].partition(".")
        if record not in section["records"]:
            raise LayoutError(f"{where}: field {opts['field']} is not of the section's records")
        binding = records.bind_path(record, path, key)
    else:
        binding = records.find(section["records"], section["name"], key)
    ctype = binding.ctype

    if fmt == "text":
        read = "Text"
        if ctype != "std::string":
            raise LayoutError(f"{where}: a text key needs a text field, not {ctype}")
    elif re.fullmatch(r"%\d*(\.\d+)?[eEfgG]", fmt):
        read = "Real"
        if ctype != "double":
            raise LayoutError(f"{where}: {fmt} needs a double field, not {ctype}")
    elif re.fullmatch(r"%\d*d", fmt):
        read = "Truncated" if "truncated" in binding.comment else "Int"
        if ctype not in ("int", "short", "bool"):
            raise LayoutError(f"{where}: {fmt} needs an integer field, not {ctype}")
    elif fmt in ("%ul", "%u"):
        read = "Colour"
        if ctype not in ("int", "std::uint32_t"):
            raise LayoutError(f"{where}: {fmt} needs a colour field, not {ctype}")
    else:
        raise LayoutError(f"{where}: unknown format {fmt}")
    if opts.get("read") == "colour":
        read = "Colour"
    elif "read" in opts:
        raise LayoutError(f"{where}: unknown read={opts['read']}")

    rule = "Fixed"
    if "in-force" in opts:
        rule = "InForce"
    elif "write-only" in opts:
        rule = "WriteOnly"
    elif "computed" in opts:
        rule = "Computed"

    default = opts.get("default", binding.default)
    if rule == "Fixed" and default is None:
        raise LayoutError(f"{where}: the field {binding.expression} has no initial value; give default=")
    number, text = "0", "nullptr"
    if read == "Text":
        text = default if (default or "").startswith('"') else '"' + (default or "") + '"'
        if rule == "Computed":
            text = "nullptr"
    elif default is not None and rule in ("Fixed",):
        if default.startswith('"'):
            raise LayoutError(f"{where}: a number key with the text default {default}")
        number = default
    return {
        "key": key, "read": read, "format": "nullptr" if fmt == "text" else '"' + fmt + '"',
        "trim": "true" if "trim" in opts else "false", "number": number, "text": text,
        "length": opts.get("len", "0"), "rule": rule, "expression": binding.expression,
    }


# ---------------------------------------------------------------------------------------------------------
# The output

def cxx_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def table_name(prefix, section, seen):
    base = prefix + re.sub(r"\W", "", section["name"])
    seen[base] = seen.get(base, 0) + 1
    return base + (str(seen[base]) if seen[base] > 1 else "")


def group_text(group):
    if group == "none":
        return "{}"
    mask, bit = group.split(":")
    return "{GroupMask::" + ("Option" if mask == "option" else "Config") + ", " + bit + "}"


def render(files):
    out = [
        "// Generated by tools/make_option_keys.py from the option records and the layout in that script.",
        "// Do not edit: change the records or the script, run it and commit both.",
        '#include "settings/option_keys.h"',
        "",
        '#include "nucdata/CSfile.h"',
        '#include "options/Options.h"',
        '#include "transport/s_gamma_detector.h"',
        "",
        "namespace zefo {",
        "",
        "namespace {",
        "",
    ]
    tables = {}
    for kind, prefix in (("option", "kOption"), ("settings", "kSettings")):
        seen = {}
        tables[kind] = []
        for section in files[kind]:
            name = table_name(prefix, section, seen)
            tables[kind].append((name, section))
            out.append(f"constexpr OptionKey {name}[] = {{")
            for k in section["keys"]:
                out.append(f"    {{{cxx_string(k['key'])}, KeyRead::{k['read']}, {k['format']}, {k['trim']}, "
                           f"{k['number']}, {k['text']}, {k['length']}, KeyDefault::{k['rule']},")
                accessor = f"     [](OptionTargets& t) -> OptionField {{ return &{k['expression']}; }}}},"
                if len(accessor) > 110:
                    accessor = (f"     [](OptionTargets& t) -> OptionField {{\n"
                                f"         return &{k['expression']};\n     }}}},")
                out.append(accessor)
            out.append("};")
            out.append("")
    for kind, array in (("option", "kOptionFileSections"), ("settings", "kSettingsFileSections")):
        out.append(f"constexpr OptionKeySection {array}[] = {{")
        for name, section in tables[kind]:
            out.append(f"    {{{cxx_string(section['name'])}, {group_text(section['group'])}, {name}}},")
        out.append("};")
        out.append("")
    out += [
        "} // namespace",
        "",
        "std::span<const OptionKeySection> OptionFileKeySections() { return kOptionFileSections; }",
        "",
        "std::span<const OptionKeySection> SettingsFileKeySections() { return kSettingsFileSections; }",
        "",
        "const std::array<const char*, 19> DecayModeKeys = {",
    ]
    keys = LISTS["DecayModeKeys"]
    for i in range(0, len(keys), 6):
        out.append("    " + " ".join(cxx_string(k) + "," for k in keys[i:i + 6]))
    out += ["};", "", "} // namespace zefo", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--verify", action="store_true", help="compare with the committed file")
    args = parser.parse_args()
    try:
        text = render(parse_layout(Records()))
    except LayoutError as error:
        print("make_option_keys: " + str(error), file=sys.stderr)
        return 1
    if args.verify:
        if not OUTPUT.exists() or OUTPUT.read_text() != text:
            print(f"make_option_keys: {OUTPUT.relative_to(ROOT)} is not up to date", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
