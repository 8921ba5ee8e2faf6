# Cumulative distributions of start-up for kiven3 and the bare Qt window:
# wall time until the window is shown and takes input, and the processor
# time spent until then. Set results (folder) and output (PNG).
set terminal pngcairo size 1100,540 font "IPAPGothic,10"
set output output
set multiplot layout 1,2 title "Start-up of kiven3 and a bare Qt window under Xvfb (cumulative share of runs)"
set style line 1 lc rgb "#1f5fbf" lw 2 pt 7 ps 0.5
set style line 2 lc rgb "#d95f02" lw 2 pt 5 ps 0.5
set key at graph 0.5, graph -0.14 center top vertical samplen 3
set grid
set offsets 0, graph 0.04, 0, 0
set bmargin 7

do for [measure in "ready cpu"] {
  kfile = results."/".measure."-kiven3.dat"
  bfile = results."/".measure."-bare.dat"
  unset arrow
  set autoscale
  stats kfile using 1 name "K" nooutput
  stats bfile using 1 name "B" nooutput
  set yrange [0:1.02]
  set xrange [0:*]
  set ylabel "share of runs"
  if (measure eq "ready") {
    set title "Wall time until shown and taking input"
    set xlabel "milliseconds from process start"
  } else {
    set title "Processor time until then (all threads)"
    set xlabel "milliseconds of processor time"
  }
  set arrow from K_median, graph 0 to K_median, graph 1 nohead lc rgb "#1f5fbf" dt 2
  set arrow from B_median, graph 0 to B_median, graph 1 nohead lc rgb "#d95f02" dt 2
  plot kfile using 1:2 with steps ls 1 title sprintf("kiven3 (median %.1f ms)", K_median), \
       kfile using 1:2 with points ls 1 notitle, \
       bfile using 1:2 with steps ls 2 title sprintf("bare Qt window (median %.1f ms)", B_median), \
       bfile using 1:2 with points ls 2 notitle
}
unset multiplot
