" zarb design sources end in .src.
autocmd BufRead,BufNewFile *.src setfiletype zarb
